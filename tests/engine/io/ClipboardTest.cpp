/*
 * Checks that the clipboard returns the last text set unchanged, line break and multi-byte
 * characters included.
 */
#include <gtest/gtest.h>

#include "engine/io/Clipboard.h"

using namespace engine;

TEST(ClipboardTest, HoldsTheLastTextSet) {
    Clipboard::Set("first");
    Clipboard::Set("U2FsdGVkX1+code/==\n第二");
    EXPECT_EQ(Clipboard::Get(), "U2FsdGVkX1+code/==\n第二");
    Clipboard::Set("");
    EXPECT_EQ(Clipboard::Get(), "");
}
