// room-layout: writes a room layout asset from a text map, prints one back,
// and checks that layout assets match their maps.
//   room-layout write MAP OUT.bytes
//   room-layout read IN.bytes
//   room-layout check MAP IN.bytes [MAP IN.bytes ...]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/dungeon/RoomLayoutStream.h"
#include "tools/room-layout/RoomLayoutMap.h"

namespace {

// Binary mode keeps the bytes as they are, which the layout assets need. An empty file gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns a failed decode into an exception that names the file, so main reports it like an
// unreadable one.
std::string LayoutText(const std::string& path) {
    const auto read = game::RoomLayoutStream::Read(ReadFile(path));
    if (!read.text) throw std::runtime_error(path + ": " + read.error);
    return *read.text;
}

int Usage() {
    std::cerr << "usage: room-layout write MAP OUT.bytes | read IN.bytes | check MAP IN.bytes...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "write" && argc == 4) {
            // The map is parsed before the output is opened, so a bad map leaves an existing asset
            // untouched.
            const std::string text = roomlayout::ToEditorText(roomlayout::ParseMap(ReadFile(argv[2])));
            std::ofstream out(argv[3], std::ios::binary);
            out << game::RoomLayoutStream::Write(text);
            // A failed open also leaves the stream in a failed state, so this one test covers
            // opening and writing.
            if (!out) throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
            return 0;
        }
        if (mode == "read" && argc == 3) {
            std::cout << roomlayout::ToMap(roomlayout::FromEditorText(LayoutText(argv[2])));
            return 0;
        }
        // The program name, the mode and the pairs make an even count: 4 for one pair, 6 for two.
        if (mode == "check" && argc >= 4 && argc % 2 == 0) {
            int failed = 0;
            for (int i = 2; i < argc; i += 2) {
                // Compares editor text, so comments, spacing and empty layers in the map make no
                // difference.
                const std::string expected = roomlayout::ToEditorText(roomlayout::ParseMap(ReadFile(argv[i])));
                if (LayoutText(argv[i + 1]) != expected) {
                    std::cerr << argv[i + 1] << ": differs from " << argv[i] << "\n";
                    // A mismatch doesn't stop the loop, so later pairs are still compared; an
                    // unreadable file does, by exception.
                    failed = 1;
                }
            }
            return failed;
        }
    } catch (const std::exception& e) {
        std::cerr << "room-layout: " << e.what() << "\n";
        return 1;
    }
    return Usage();
}
