// The analytics collector's stand-in as a program of its own: listens on
// 127.0.0.1 (a free port, or --port N) and prints each event it takes as a
// JSON line, until interrupted.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <pthread.h>

#include "servers/AnalyticsCollector.h"

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || value < 1 || value > 65535) {
                std::cerr << "analytics-collector: --port takes 1..65535\n";
                return 2;
            }
            port = static_cast<int>(value);
        } else {
            std::cerr << "usage: analytics-collector [--port N]\n";
            return 2;
        }
    }
    // The signals wait for the main thread alone: the server's threads,
    // started below, inherit the mask.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    standin::AnalyticsCollector collector(&std::cout);
    if (collector.Start(port) == 0) {
        std::cerr << "analytics-collector: could not listen on 127.0.0.1";
        if (port) std::cerr << ':' << port;
        std::cerr << "\n";
        return 1;
    }
    std::cerr << "analytics-collector: listening on 127.0.0.1:" << collector.port() << "\n";
    int signal = 0;
    sigwait(&stops, &signal);
    collector.Stop();
    return 0;
}
