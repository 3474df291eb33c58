#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

// A failed write or read of the save file; what() says which file and why.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The save file on disk, written so that a crash at any moment leaves either
// the old or the new file whole: the text goes to a temporary file beside it,
// which is flushed to disk; the old file is copied to the backup the same
// way; then the temporary file is renamed over the old one.
class SaveFileStore {
public:
    enum class Stage {
        OpenTemp,   // before the temporary file is created
        WriteHalf,  // after the first half of the text is written
        Flush,      // before the temporary file is flushed to disk
        Backup,     // before the old file is copied to the backup
        Rename,     // before the temporary file replaces the old one
    };

    // folder/<base>.txt, its backup folder/<base>.bak.txt, and an unreadable
    // file kept aside as folder/<base>.unreadable.txt.
    SaveFileStore(std::filesystem::path folder, std::string base);

    // backupOld: copy the current file to the backup first (false keeps the
    // backup as it is, when the current file is known to be unreadable).
    void Write(std::string_view text, bool backupOld = true);
    std::optional<std::string> ReadPrimary() const;
    std::optional<std::string> ReadBackup() const;
    // Copies the current file aside for inspection; the file itself stays.
    void KeepAside() const;

    const std::filesystem::path& primary() const { return primary_; }
    const std::filesystem::path& backup() const { return backup_; }
    const std::filesystem::path& aside() const { return aside_; }

    // A seam for crash tests: runs before each stage; whatever it throws
    // cuts the write there, as a crash or a full disk would.
    static inline std::function<void(Stage)> beforeStage;

private:
    static void WriteTemp(const std::filesystem::path& temp, std::string_view text, bool staged);
    static void Replace(const std::filesystem::path& temp, const std::filesystem::path& target);
    static void WriteWhole(const std::filesystem::path& target, std::string_view text);
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    std::filesystem::path folder_;
    std::filesystem::path primary_;
    std::filesystem::path backup_;
    std::filesystem::path aside_;
};

} // namespace game
