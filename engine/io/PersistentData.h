#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The persistent data folder: where the save file, its failure dump and the
// device identifier live. The folder is, in order: the one given to SetPath
// (the executable's --data flag), the running application's
// persistentDataPath when its owner set one, the GAME_DATA variable,
// $XDG_DATA_HOME/monster-dungeon, ~/.local/share/monster-dungeon. It is
// created on first use, and the running application's persistentDataPath
// is kept equal to it.
//
// File names given to the helpers are relative to the folder; a name that
// would leave it (absolute, or with a ".." part) is refused with an Error.
class PersistentData {
public:
    // A refused name or a failed read or write; what() names the file.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Larger files are refused before they are read.
    static constexpr std::size_t kMaxReadBytes = 16u << 20;

    // Empty returns to the variable and the default.
    static void SetPath(const std::string& dir);
    // The folder, created when missing; throws Error when it cannot be.
    static std::string Path();

    // The full path of a file in the folder (not created). Throws Error for a
    // name that would leave the folder.
    static std::filesystem::path Resolve(std::string_view relative);

    // None when the file does not exist; Error when it exists but cannot be
    // read, is no regular file or is larger than kMaxReadBytes.
    static std::optional<std::string> ReadText(std::string_view relative);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relative);
    // Atomic: the data goes to a temporary file beside the target, which is
    // flushed to disk and then renamed over it, so the old contents stay whole
    // until the new ones are. Missing sub-folders are created.
    static void WriteText(std::string_view relative, std::string_view text);
    static void WriteBytes(std::string_view relative, const std::vector<std::uint8_t>& bytes);
    static bool Exists(std::string_view relative);
    // True when a file was removed.
    static bool Delete(std::string_view relative);

private:
    static void WriteAtomic(std::string_view relative, const char* data, std::size_t size);
    static std::optional<std::string> ReadAll(std::string_view relative);
};

} // namespace engine
