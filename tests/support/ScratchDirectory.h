#pragma once
// Test support: a fixture whose every test gets a fresh temporary directory,
// removed with everything in it afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fonted::testing {

class ScratchDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = "/tmp/fonted-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
};

} // namespace fonted::testing
