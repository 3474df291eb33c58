#include "engine/io/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

FileRead Refused(std::string why) {
    FileRead read;
    read.status = FileRead::Status::Refused;
    read.why = std::move(why);
    return read;
}

// Closes the descriptor on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string SizeRefusal(std::size_t size, std::size_t limit) {
    return "file of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(limit) + " bytes";
}

FileRead ReadRegularFile(const std::string& path, std::size_t limit) {
    // Non-blocking, so opening a FIFO with no writer returns at once; the
    // type is then read from the open file itself, not from its name.
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return {};
        return Refused(std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return Refused(std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return Refused("is a folder");
    if (!S_ISREG(info.st_mode)) return Refused("is not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return Refused(SizeRefusal(static_cast<std::size_t>(info.st_size), limit));

    FileRead read;
    read.status = FileRead::Status::Read;
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t have = 0;
    for (;;) {
        // One byte of room past the limit tells a file that grew while read.
        if (have == read.bytes.size()) read.bytes.resize(std::min(limit + 1, have + have / 2 + 4096));
        const ssize_t n = ::read(file.fd, read.bytes.data() + have, read.bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have > limit) return Refused(SizeRefusal(have, limit));
    }
    read.bytes.resize(have);
    return read;
}

} // namespace engine
