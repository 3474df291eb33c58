// Files the game reads are regular files within a bound: whatever stands in
// their place (a folder, a device, a FIFO, a link to one, a file too large)
// ends in a clear refusal at once, before anything is read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "IoFixture.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/FileRead.h"
#include "engine/io/Json.h"
#include "engine/io/PersistentData.h"

using namespace engine;

namespace {

class HostileFiles : public AssetsDir {
protected:
    // Each kind of thing that can stand where a file is read.
    std::string Make(const std::string& name, const std::string& kind) {
        // A kind that is not one of the five special ones becomes the content of a regular file,
        // which is how the tests below get files of exactly 16 and 17 bytes. The loop is a link
        // whose target is its own name. The large file is stretched to 32 MiB without being
        // filled, so it costs hardly any disk space.
        const std::filesystem::path path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        if (kind == "folder") std::filesystem::create_directories(path);
        else if (kind == "fifo") EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else if (kind == "zero link") std::filesystem::create_symlink("/dev/zero", path);
        else if (kind == "loop") std::filesystem::create_symlink(name, path);
        else if (kind == "large") Write(name, ""), std::filesystem::resize_file(path, 32u << 20);  // sparse
        else Write(name, kind);
        return path.string();
    }
};

struct Refusal {
    const char* kind;
    const char* why;  // expected to begin the reason
};

TEST_F(HostileFiles, WhatIsNoRegularFileWithinTheLimitIsRefusedAtOnce) {
    const Refusal cases[] = {
        {"folder", "is a folder"},
        {"fifo", "is not a regular file"},  // no writer: a blocking open would wait for ever
        {"zero link", "is not a regular file"},
        {"loop", "cannot be read: Too many levels of symbolic links"},
        {"large", "file of 33554432 bytes exceeds the limit of 16777216 bytes"},
    };
    for (const Refusal& c : cases) {
        const std::string path = Make(std::string("x-") + c.kind, c.kind);
        const auto start = std::chrono::steady_clock::now();
        // The limit is 16 * 1048576 = 16777216 bytes, half the size of the large file.
        const FileRead read = ReadRegularFile(path, 16u << 20);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.kind;
        EXPECT_EQ(read.status, FileRead::Status::Refused) << c.kind;
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix and lets the reason go on with further detail.
        EXPECT_EQ(read.why.rfind(c.why, 0), 0u) << c.kind << ": " << read.why;
        EXPECT_TRUE(read.bytes.empty()) << c.kind;
    }
    // A file that is not there has a status of its own, so a caller can tell absence from a
    // refusal.
    EXPECT_EQ(ReadRegularFile((root_ / "none").string(), 16).status, FileRead::Status::Missing);
    // The limit is inclusive: 16 bytes pass a limit of 16, and one byte more is refused.
    const FileRead within = ReadRegularFile(Make("small", "0123456789abcdef"), 16);
    ASSERT_TRUE(within) << within.why;
    EXPECT_EQ(within.bytes, "0123456789abcdef");
    EXPECT_EQ(ReadRegularFile(Make("over", "0123456789abcdefg"), 16).why,
              "file of 17 bytes exceeds the limit of 16 bytes");
}

TEST_F(HostileFiles, TheDataReadersNameWhatStandsInPlaceOfTheFile) {
    Make("Settings/Fifo.json", "fifo");
    try {
        // The first argument is the path that is opened, the second the name that errors show. The
        // message therefore begins with the short name and not with the temporary folder.
        ReadDataFile((root_ / "Settings/Fifo.json").string(), "Settings/Fifo.json");
        FAIL() << "accepted";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Settings/Fifo.json: is not a regular file");
    }

    // The path is shared by the whole process, so it is cleared at the end of the test; otherwise
    // later tests would go on using this fixture's folder.
    PersistentData::SetPath(root_.string());
    Make("zero.txt", "zero link");
    Make("folder.txt", "folder");
    for (const char* name : {"zero.txt", "folder.txt"}) {
        try {
            PersistentData::ReadText(name);
            FAIL() << name << " accepted";
        } catch (const PersistentData::Error& e) {
            // The first letter of the name picks the expected reason: the link to a device or the
            // folder.
            EXPECT_EQ(std::string(e.what()), std::string("persistent data: \"") + name + "\" " +
                                                 (name[0] == 'z' ? "is not a regular file" : "is a folder"));
        }
    }
    PersistentData::SetPath({});
}

TEST_F(HostileFiles, ADataFolderTakesOneInstanceAtATime) {
    std::string why;
    {
        DataFolderLock first;
        ASSERT_TRUE(first.Take(root_.string(), why)) << why;
        // Both locks live in the same process, so the refusal has to work between two objects and
        // not just between two running games.
        DataFolderLock second;
        EXPECT_FALSE(second.Take(root_.string(), why));
        EXPECT_EQ(why, "the data folder " + root_.string() + " is in use by another instance of the game");
        // A failed Take leaves the object without the lock, and the first one still holds it.
        EXPECT_FALSE(second.held());
    }
    DataFolderLock again;  // the first let go with its life
    EXPECT_TRUE(again.Take(root_.string(), why)) << why;
}

} // namespace
