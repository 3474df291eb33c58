// Every input kept under tests/fuzz-regressions/<reader>/ goes through its
// reader again: each once crashed, hung or exhausted memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/Readers.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary so the reader gets the exact bytes that were kept; an empty file, or one that
// cannot be opened, gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(FuzzRegressions, EveryFolderNamesAReader) {
    const fs::path root = FUZZ_REGRESSIONS_DIR;
    ASSERT_TRUE(fs::is_directory(root));
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory()) {
            // The replay below walks the readers and not the folders, so a folder with a misspelt
            // name would be passed over silently without this check.
            EXPECT_NE(fuzz::FindReader(entry.path().filename().string()), nullptr) << entry.path();
        }
}

TEST(FuzzRegressions, EveryKeptInputReadsWithoutFault) {
    const fs::path root = FUZZ_REGRESSIONS_DIR;
    int replayed = 0;
    for (const fuzz::Reader& reader : fuzz::Readers()) {
        const fs::path folder = root / reader.name;
        // A reader with no kept inputs has no folder, which is fine.
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        // Directory order is unspecified; sorting makes each run replay the inputs in the same
        // order.
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            // Returning at all is the check; the result is not looked at.
            reader.read(ReadAll(input));
            ++replayed;
        }
    }
    // Without this, a wrong root directory would pass with nothing replayed.
    EXPECT_GT(replayed, 0);
}

TEST(FuzzRegressions, EachReaderTakesTheSampleAssetsItIsFuzzedFrom) {
    // A smoke pass over the seeds: an empty input and a plain object.
    for (const fuzz::Reader& reader : fuzz::Readers()) {
        SCOPED_TRACE(reader.name);
        reader.read("");
        reader.read("{}");
        // 1e999 is beyond the range of a double.
        reader.read("[1e999]");
    }
}
