#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/data/EncryptTool.h"
#include "game/data/SaveText.h"
#include "tests/game/data/SaveGolden.h"

namespace game::testing {
namespace {

const std::string kKey = "kel90213574drift0864213579vomnax";

// Every input answers the data or a clear error; none throws or crashes.
void ExpectAnswer(const std::string& file) {
    SaveText::ReadResult result;
    ASSERT_NO_THROW(result = SaveText::Read(file, kKey));
    EXPECT_NE(static_cast<bool>(result), !result.error.empty());
    if (result) {
        EXPECT_NO_THROW(SaveText::ToJson(*result.data));
    }
}

std::string Mutate(std::string text, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(rng()); break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        case 2: text.insert(at, 1, "{}[],:\"0-eE.\\u"[rng() % 15]); break;
        default: text.resize(at); break;
        }
    }
    return text;
}

// A seeded, bounded run: random bytes, damaged files and damaged JSON under a
// good cipher (so the parser and the field reader see them too).
TEST(SaveReaderFuzzTest, RandomAndMutatedFilesGetAnAnswer) {
    std::mt19937 rng(20261227);
    const std::string golden = kGoldenFile;
    const std::string plain = kGoldenPlain;
    for (int i = 0; i < 300; ++i) {
        std::string bytes(rng() % 200, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        ExpectAnswer(bytes);
        ExpectAnswer(Mutate(golden, rng));
        ExpectAnswer(EncryptTool::Encrypt(Mutate(plain, rng), kKey));
    }
    ExpectAnswer(EncryptTool::Encrypt(std::string(100000, '['), kKey));
    ExpectAnswer(EncryptTool::Encrypt("{\"game\":{\"saves\":[null,{\"slots\":[null]}]}}", kKey));
    ExpectAnswer(std::string(SaveText::kMaxFileSize + 4, 'A'));
}

} // namespace
} // namespace game::testing
