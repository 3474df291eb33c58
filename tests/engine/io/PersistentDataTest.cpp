/*
 * Runs PersistentData against real files in a temporary folder made for each test. It covers the
 * creation of the save folder, reading and writing, a write that fails half way, names that lead
 * out of the folder and where the folder's place comes from. The fixture points the static path at
 * a folder that does not exist yet, and the first use is expected to create it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/core/Application.h"
#include "engine/io/PersistentData.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    // A null value means that the variable is to be unset. The old value is copied at once,
    // because setenv may invalidate the pointer that getenv gave.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // The optional tells a variable that was unset from one that was set but empty, and each
        // goes back to its own state.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Kept as a pointer and not copied, so the name must outlive this object; the callers pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// mkdtemp replaces the X characters in place, so it needs a writable buffer. The pointer it
// returns leads into that buffer, and the conversion to a path copies the text before the buffer
// goes.
fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "md-data-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return made;
}

// data lies one level below root, so a name that climbs out of data still lands in a folder that
// TearDown removes. root must be declared before data, which is built from it.
struct PersistentDataTest : ::testing::Test {
    Application app;
    fs::path root = MakeTempFolder();
    fs::path data = root / "data";
    void SetUp() override { PersistentData::SetPath(data.string()); }
    void TearDown() override {
        // The path is static and outlives the fixture, so it is reset before the folder it names
        // is deleted.
        PersistentData::SetPath("");
        fs::remove_all(root);
    }
    // Gives the bare names of files and subfolders at every depth, in no fixed order. The iterator
    // throws if the data folder does not exist yet.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(data)) names.push_back(e.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(PersistentDataTest, FolderIsCreatedOnFirstUseAndMirroredIntoTheApplication) {
    // Has to come before the call to Path, which creates the folder.
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(PersistentData::Path(), data.string());
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(app.persistentDataPath, data.string());
}

TEST_F(PersistentDataTest, WritesAndReadsBackTextAndBytes) {
    PersistentData::WriteText("data.txt", "first save, long enough to be longer than the second");
    PersistentData::WriteText("data.txt", "second");
    EXPECT_EQ(PersistentData::ReadText("data.txt"), "second");  // replaced whole, no tail left

    // Zero bytes, a newline and values above 0x7F catch code that stops at a zero or treats the
    // data as text.
    const std::vector<std::uint8_t> bytes{0, 1, 0xFF, '\n', 0, 0x80};
    // The subfolder does not exist beforehand, so the write has to create it.
    PersistentData::WriteBytes("saves/slot 1.bin", bytes);
    EXPECT_EQ(PersistentData::ReadBytes("saves/slot 1.bin"), bytes);
    EXPECT_TRUE(fs::is_regular_file(data / "saves" / "slot 1.bin"));

    // The temporaries are renamed away, never left beside the saves.
    for (const auto& name : FolderNames()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(PersistentDataTest, MissingFilesReadAsNoneAndDeleteSaysWhetherItRemoved) {
    EXPECT_EQ(PersistentData::ReadText("data.txt"), std::nullopt);
    EXPECT_EQ(PersistentData::ReadBytes("data.txt"), std::nullopt);
    EXPECT_FALSE(PersistentData::Exists("data.txt"));
    PersistentData::WriteText("data.txt", "x");
    EXPECT_TRUE(PersistentData::Exists("data.txt"));
    EXPECT_TRUE(PersistentData::Delete("data.txt"));
    EXPECT_FALSE(PersistentData::Delete("data.txt"));
    EXPECT_FALSE(PersistentData::Exists("data.txt"));
}

TEST_F(PersistentDataTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old(4096, 'a');
    PersistentData::WriteText("data.txt", old);

    // A file-size limit makes the write itself fail part way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error, so this must come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // At most 1024 of the 8192 new bytes can be written. Only the soft limit changes, so the
    // process may raise it again without privileges.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        PersistentData::WriteText("data.txt", std::string(8192, 'b'));
    } catch (const PersistentData::Error& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("data.txt"), std::string::npos) << e.what();
    }
    // The limit goes back before the signal handler does, so the default handler is never active
    // while the small limit holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(PersistentData::ReadText("data.txt"), old);
    // The save is the only name left, so the failed write has also removed its temporary file.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"data.txt"});
}

TEST_F(PersistentDataTest, NamesThatLeaveTheFolderAreRefused) {
    // "a/../b.txt" would resolve to a place inside the folder and is still expected to be refused.
    // "saves/" names a folder, not a file.
    const char* const refused[] = {"/etc/passwd", "../escaped.txt", "a/../../escaped.txt", "a/../b.txt",
                                   "..", "", ".", "saves/"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(PersistentData::WriteText(name, "x"), PersistentData::Error);
        EXPECT_THROW(PersistentData::ReadText(name), PersistentData::Error);
        // Even the question whether such a file exists throws instead of answering false.
        EXPECT_THROW(PersistentData::Exists(name), PersistentData::Error);
        EXPECT_THROW(PersistentData::Delete(name), PersistentData::Error);
    }
    try {
        PersistentData::WriteText("../escaped.txt", "x");
    } catch (const PersistentData::Error& e) {
        EXPECT_STREQ(e.what(), "persistent data: \"../escaped.txt\" leaves the data folder");
    }
    // This is where "../escaped.txt" would land, seen from data.
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
}

TEST_F(PersistentDataTest, FolderComesFromTheFlagThenTheVariableThenTheDefault) {
    const fs::path fromEnv = root / "env";
    const fs::path xdg = root / "xdg";
    ScopedEnv gameData("GAME_DATA", fromEnv.c_str());
    ScopedEnv xdgHome("XDG_DATA_HOME", xdg.c_str());

    EXPECT_EQ(PersistentData::Path(), data.string());  // the flag wins

    PersistentData::SetPath("");
    EXPECT_EQ(PersistentData::Path(), fromEnv.string());
    EXPECT_EQ(app.persistentDataPath, fromEnv.string());

    PersistentData::SetPath("");
    // A second guard on the same variable. Destructors run in reverse order, so this one puts back
    // fromEnv and then gameData puts back the value from before the test.
    ScopedEnv noGameData("GAME_DATA", nullptr);
    // A subfolder is added below XDG_DATA_HOME, while the folder from GAME_DATA is used as it
    // stands.
    EXPECT_EQ(PersistentData::Path(), (xdg / "monster-dungeon").string());
    EXPECT_TRUE(fs::is_directory(xdg / "monster-dungeon"));
}
