/*
 * Does the disk work of the save file with POSIX calls. Write prepares a temporary file, copies
 * the old save to the backup if asked, and renames last; WriteWhole takes the same route for the
 * backup and the aside copy, without the test stages. When a step throws, the temporary file is
 * removed and the exception goes on to the caller.
 */
#include "game/data/SaveFileStore.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/io/FileRead.h"
#include "game/data/SaveText.h"

namespace game {
namespace {
// Calling an empty std::function would throw, hence the test.
void At(SaveFileStore::Stage stage) {
    if (SaveFileStore::beforeStage) SaveFileStore::beforeStage(stage);
}

std::string Reason() { return std::strerror(errno); }

// write may take fewer bytes than it was given, so the loop goes on with the rest: if 4096 of
// 10000 are taken, 5904 remain.
void WriteAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal came before a byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            throw SaveFileError("cannot write " + path.filename().string() + ": " + Reason());
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Flushing the folder makes the rename itself last through a crash. Failure is ignored, as the new
// file is already in place by then.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

// The paths are built from folder_, which works because folder_ is declared before them in the
// class.
SaveFileStore::SaveFileStore(std::filesystem::path folder, std::string base)
    : folder_(std::move(folder)),
      primary_(folder_ / (base + ".txt")),
      backup_(folder_ / (base + ".bak.txt")),
      aside_(folder_ / (base + ".unreadable.txt")) {}

// Write alone passes staged as true, so the test seam does not run again for the backup copy.
void SaveFileStore::WriteTemp(const std::filesystem::path& temp, std::string_view text, bool staged) {
    if (staged) At(Stage::OpenTemp);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw SaveFileError("cannot create " + temp.filename().string() + ": " + Reason());
    try {
        const std::size_t half = text.size() / 2;
        WriteAll(fd, text.data(), half, temp);
        if (staged) At(Stage::WriteHalf);
        WriteAll(fd, text.data() + half, text.size() - half, temp);
        if (staged) At(Stage::Flush);
        // Without this flush the rename could reach the disk before the contents do.
        if (::fsync(fd) != 0) throw SaveFileError("cannot flush " + temp.filename().string() + ": " + Reason());
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Kept outside the try block, so the handler cannot close the descriptor a second time.
    if (::close(fd) != 0) throw SaveFileError("cannot close " + temp.filename().string() + ": " + Reason());
}

void SaveFileStore::Replace(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) throw SaveFileError("cannot replace " + target.filename().string() + ": " + ec.message());
    SyncFolder(target.parent_path());
}

void SaveFileStore::WriteWhole(const std::filesystem::path& target, std::string_view text) {
    std::filesystem::path temp = target;
    temp += ".tmp";
    try {
        WriteTemp(temp, text, false);
        Replace(temp, target);
    } catch (...) {
        // The error_code overload does not throw on a failed removal, so the original exception is
        // the one passed on.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

void SaveFileStore::Write(std::string_view text, bool backupOld) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) throw SaveFileError("cannot create the save folder: " + ec.message());
    std::filesystem::path temp = primary_;
    temp += ".tmp";
    try {
        // The new text is whole on disk before anything old is touched.
        WriteTemp(temp, text, true);
        if (backupOld) {
            At(Stage::Backup);
            // A first save has no old file and skips the copy. If the old file exists but cannot
            // be read, ReadFile throws and the write ends with the old file still in place.
            if (auto old = ReadFile(primary_)) WriteWhole(backup_, *old);
        }
        At(Stage::Rename);
        Replace(temp, primary_);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

// No value means the file is missing; other failures throw, so a caller can tell a new player from
// a damaged save.
std::optional<std::string> SaveFileStore::ReadFile(const std::filesystem::path& path) {
    engine::FileRead read = engine::ReadRegularFile(path.string(), SaveText::kMaxFileSize);
    if (read.status == engine::FileRead::Status::Missing) return std::nullopt;
    if (read) return std::move(read.bytes);
    if (read.why == "is a folder") throw SaveFileError(path.filename().string() + " is a folder, not a save file");
    throw SaveFileError(path.filename().string() + " " + read.why);
}

std::optional<std::string> SaveFileStore::ReadPrimary() const { return ReadFile(primary_); }
std::optional<std::string> SaveFileStore::ReadBackup() const { return ReadFile(backup_); }

void SaveFileStore::KeepAside() const {
    if (auto text = ReadFile(primary_)) WriteWhole(aside_, *text);
}

} // namespace game
