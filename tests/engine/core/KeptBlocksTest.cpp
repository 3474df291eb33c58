#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KeptBlocks.h"

using namespace engine;

// A freed block serves the next one of its size class, never one still in
// use, and always holds the size asked for (the sanitizer build checks the
// writes of the whole size).
TEST(KeptBlocksTest, AFreedBlockServesTheNextOfItsSizeOnly) {
    struct Case {
        std::size_t first;
        std::size_t second;
        bool same;
    };
    const Case cases[] = {
        {100, 90, true},     // one size class
        {100, 200, false},   // another
        {1, 64, true},       // the smallest class holds its list link
        {5000, 5000, false}, // beyond the classes: the heap's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        void* a = kept_blocks::Take(c.first);
        std::memset(a, 0xab, c.first);
        void* busy = kept_blocks::Take(c.first);
        EXPECT_NE(busy, a);
        kept_blocks::Give(a, c.first);
        void* b = kept_blocks::Take(c.second);
        std::memset(b, 0xcd, c.second);
        if (c.same) {
            EXPECT_EQ(b, a);
        }
        EXPECT_NE(b, busy);
        kept_blocks::Give(b, c.second);
        kept_blocks::Give(busy, c.first);
    }
}

TEST(KeptBlocksTest, SharedRecordsInKeptBlocksLiveApart) {
    std::vector<std::shared_ptr<std::string>> held;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i)
            held.push_back(std::allocate_shared<std::string>(KeptAllocator<std::string>(),
                                                             "record " + std::to_string(round * 10 + i)));
        // Half let go; the others keep their values while new ones take the freed blocks.
        for (std::size_t i = 0; i < held.size(); i += 2) held[i].reset();
        std::erase(held, nullptr);
    }
    ASSERT_EQ(held.size(), 7u);
    for (const auto& h : held) EXPECT_EQ(h->rfind("record ", 0), 0u);
    std::vector<std::string> texts;
    for (const auto& h : held) texts.push_back(*h);
    EXPECT_EQ(texts, (std::vector<std::string>{"record 7", "record 13", "record 17", "record 21", "record 23",
                                               "record 25", "record 27"}));
}

// A class that runs dry takes spares with the block asked for, so blocks
// given back and taken again, and a few more in use than before, reuse
// what the class holds instead of asking the heap block by block.
TEST(KeptBlocksTest, AClassThatRunsDryTakesSparesAndReusesThem) {
    constexpr std::size_t size = 4000;  // the largest class, which nothing else here uses
    std::vector<void*> held;
    const std::size_t before = kept_blocks::Waiting(size);
    std::size_t most = 0;
    for (int i = 0; i < 64; ++i) {
        held.push_back(kept_blocks::Take(size));
        std::memset(held.back(), i, size);
        most = std::max(most, kept_blocks::Waiting(size));
    }
    EXPECT_GT(most, 0u);  // spares were taken on the way
    const std::size_t spares = kept_blocks::Waiting(size);
    EXPECT_LE(spares, 64u / 4);
    for (void* block : held) kept_blocks::Give(block, size);
    EXPECT_EQ(kept_blocks::Waiting(size), spares + 64);
    // The same again, and as many more as the spares: every block is one waiting.
    held.clear();
    for (std::size_t i = 0; i < 64 + spares; ++i) {
        EXPECT_EQ(kept_blocks::Waiting(size), spares + 64 - i) << i;
        held.push_back(kept_blocks::Take(size));
        std::memset(held.back(), 0x5a, size);
    }
    for (void* block : held) kept_blocks::Give(block, size);
    EXPECT_GE(kept_blocks::Waiting(size), before + 64);
}
