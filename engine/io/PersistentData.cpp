/*
 * Finds the game's data folder and reads, writes and deletes files in it by relative name. Each
 * file operation first passes its name through Resolve, which checks the name and then has Path
 * pick and create the folder. Writes go to a temporary file that is flushed and then renamed over
 * the target, so a failed write leaves the previous file in place. Failures are thrown as Error,
 * while a file that is not there is an ordinary result.
 */
#include "engine/io/PersistentData.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/io/FileRead.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The mutex guards only the chosen string; the copy in Application is read and written outside it.
struct PathState {
    std::mutex mutex;
    std::string chosen;  // set by SetPath; empty when not given
};

PathState& State() {
    static PathState state;
    return state;
}

std::string Quoted(std::string_view name) {
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "\"" + string.
    std::string text;
    text.reserve(name.size() + 2);
    text.push_back('"');
    text.append(name);
    text.push_back('"');
    return text;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Tries the most specific setting first and returns an empty string when none is usable. The
// result may be relative; Path makes it absolute.
std::string DefaultFolder() {
    if (std::string dir = Env("GAME_DATA"); !dir.empty()) return dir;
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg + "/monster-dungeon";
    if (std::string home = Env("HOME"); !home.empty()) return home + "/.local/share/monster-dungeon";
    return {};
}

// Call this straight after the failing call, since later library calls may change errno.
std::string ErrnoText() { return std::strerror(errno); }

// Writes all of it, riding out interrupted and short writes.
bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is durable only once the folder's entry is on disk; a failure
// here loses nothing already written, so it is not an error.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void PersistentData::SetPath(const std::string& dir) {
    {
        std::lock_guard lock(State().mutex);
        State().chosen = dir;
    }
    // Path caches its result in the application, so this copy has to change too. With an empty dir
    // it clears the cached folder, and the next Path call works out the default again.
    if (Application* app = Application::Current()) app->persistentDataPath = dir;
}

std::string PersistentData::Path() {
    std::string dir;
    {
        std::lock_guard lock(State().mutex);
        dir = State().chosen;
    }
    Application* app = Application::Current();
    // The order is the folder given to SetPath, then the application's, then the environment.
    if (dir.empty() && app) dir = app->persistentDataPath;
    if (dir.empty()) dir = DefaultFolder();
    if (dir.empty())
        throw Error("persistent data: no data folder: give --data, or set GAME_DATA or HOME");

    std::error_code ec;
    // A relative folder is taken from the working directory at this moment. If that fails, the
    // folder is used as given.
    fs::path folder = fs::absolute(dir, ec);
    if (ec) folder = dir;
    fs::create_directories(folder, ec);
    // Both tests are needed: ec reports a failed creation, and is_directory catches a path that
    // exists as something other than a folder.
    if (ec || !fs::is_directory(folder))
        throw Error("persistent data: cannot create the data folder " + Quoted(folder.string()) + ": " +
                    (ec ? ec.message() : std::string("not a folder")));
    std::string path = folder.lexically_normal().string();
    // Drops one trailing slash, so "/srv/data/" becomes "/srv/data", but leaves the root "/"
    // alone.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    // Stores the resolved folder, so while this application is current, later calls keep using it
    // even if the environment or working directory changes.
    if (app) app->persistentDataPath = path;
    return path;
}

fs::path PersistentData::Resolve(std::string_view relative) {
    if (relative.empty()) throw Error("persistent data: empty file name");
    // The system calls take C strings and would stop at the NUL, opening a different file from the
    // one named.
    if (relative.find('\0') != std::string_view::npos)
        throw Error("persistent data: file name " + Quoted(relative) + " holds a NUL character");
    const fs::path name{std::string(relative)};
    if (name.has_root_path())
        throw Error("persistent data: " + Quoted(relative) +
                    " is an absolute path; file names are relative to the data folder");
    // Checked before normalizing, which would fold "a/../b" into "b". Any ".." part is therefore
    // refused, even where the result would stay inside the folder.
    for (const auto& part : name)
        if (part == "..")
            throw Error("persistent data: " + Quoted(relative) + " leaves the data folder");
    const fs::path normal = name.lexically_normal();
    // Refuses names such as "." and "saves/", which denote a folder.
    if (normal.empty() || normal == "." || !normal.has_filename())
        throw Error("persistent data: " + Quoted(relative) + " names no file");
    // Path runs last because it may create the data folder; a bad name is refused before anything
    // on disk changes.
    return fs::path(Path()) / normal;
}

// Only a missing file gives nullopt; any other failed read throws, so a caller does not mistake an
// unreadable file for a first start. An existing empty file should not be treated as missing
// either.
std::optional<std::string> PersistentData::ReadAll(std::string_view relative) {
    const fs::path file = Resolve(relative);
    FileRead read = ReadRegularFile(file.string(), kMaxReadBytes);
    if (read.status == FileRead::Status::Missing) return std::nullopt;
    if (!read) throw Error("persistent data: " + Quoted(relative) + " " + read.why);
    return std::move(read.bytes);
}

std::optional<std::string> PersistentData::ReadText(std::string_view relative) { return ReadAll(relative); }

std::optional<std::vector<std::uint8_t>> PersistentData::ReadBytes(std::string_view relative) {
    auto data = ReadAll(relative);
    if (!data) return std::nullopt;
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

void PersistentData::WriteText(std::string_view relative, std::string_view text) {
    WriteAtomic(relative, text.data(), text.size());
}

void PersistentData::WriteBytes(std::string_view relative, const std::vector<std::uint8_t>& bytes) {
    WriteAtomic(relative, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Steps must stay in this order: write, flush, close, rename, then sync the folder. Renaming
// before the flush could leave the target name on incomplete data after a power loss.
void PersistentData::WriteAtomic(std::string_view relative, const char* data, std::size_t size) {
    static std::atomic<unsigned> serial{0};
    const fs::path target = Resolve(relative);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        throw Error("persistent data: cannot create the folder of " + Quoted(target.string()) + ": " +
                    ec.message());
    // Refused before the temporary file exists, with a clearer message than the rename would give.
    if (fs::is_directory(target, ec)) throw Error("persistent data: " + Quoted(relative) + " is a folder");

    // Unique per process and write, so two writers never share a temporary.
    fs::path temp = target;
    // The suffix is added to the target's full path, so both files share a folder and the rename
    // does not cross file systems, where it would fail.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Error("persistent data: cannot write " + Quoted(target.string()) + ": " + ErrnoText());
    bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
    // Saved now because close and unlink can overwrite errno.
    std::string why = ok ? std::string() : ErrnoText();
    // Close can report a late write error, so it counts as a failure, but it does not replace an
    // earlier reason. The descriptor is closed on both outcomes.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = ErrnoText();
    }
    // The rename replaces an existing target in one step, so a reader opening it finds either the
    // old file or the new one.
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw Error("persistent data: cannot write " + Quoted(target.string()) + ": " + why);
    }
    SyncFolder(target.parent_path());
}

// A folder or a failed lookup gives false, but an invalid name still throws from Resolve.
bool PersistentData::Exists(std::string_view relative) {
    std::error_code ec;
    return fs::is_regular_file(Resolve(relative), ec);
}

bool PersistentData::Delete(std::string_view relative) {
    const fs::path file = Resolve(relative);
    std::error_code ec;
    // fs::remove would also delete an empty folder, so folders are turned away first.
    if (fs::is_directory(file, ec)) throw Error("persistent data: " + Quoted(relative) + " is a folder");
    // Returns false without an error when there was no file to delete, so deleting twice is
    // harmless.
    const bool removed = fs::remove(file, ec);
    if (ec) throw Error("persistent data: cannot delete " + Quoted(file.string()) + ": " + ec.message());
    return removed;
}

} // namespace engine
