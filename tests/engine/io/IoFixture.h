/*
 * Gives each test an assets directory of its own: SetUp points the global Resources root at it,
 * Write adds files, and TearDown restores the old root before deleting the directory.
 */
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/io/Resources.h"

// A temporary assets root with small fixture files, restored afterwards.
class AssetsDir : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        previousRoot_ = engine::Resources::Root();
        // The process id separates test runs in parallel, the counter the tests within one
        // process.
        root_ = std::filesystem::temp_directory_path() /
                ("io-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        engine::Resources::SetRoot(root_.string());
    }
    void TearDown() override {
        engine::Resources::SetRoot(previousRoot_);
        // With an error code, a failed delete does not throw.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        const auto path = root_ / relative;
        // For "a/b.json" the directory "a" must exist before the stream opens.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root_;
    std::string previousRoot_;
};
