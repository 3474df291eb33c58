#pragma once
#include <cstddef>
#include <string>

namespace engine {

// A whole file, read only when it is a regular file within a size limit: a
// folder, a device (/dev/zero), a FIFO or a socket is refused before a byte
// is read, so no read runs unbounded or blocks, and a file that grows past
// the limit while it is read is refused too. Links are followed.
struct FileRead {
    enum class Status { Read, Missing, Refused };

    Status status = Status::Missing;
    std::string bytes;  // what was read
    std::string why;    // why it was refused: "is a folder", "is not a regular file", ...

    explicit operator bool() const { return status == Status::Read; }
};

FileRead ReadRegularFile(const std::string& path, std::size_t limit);

// "file of 20 bytes exceeds the limit of 16 bytes": the one wording of a size refusal.
std::string SizeRefusal(std::size_t size, std::size_t limit);

} // namespace engine
