#include "engine/Log.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::Log::SetQuiet(true);
    // Every test process gets a temporary folder of its own, so tests that name their folders
    // after themselves never meet the same test run by another process at the same time.
    const std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("skycrew-tests-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(own, ec);
    if (!ec) ::setenv("TMPDIR", own.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    if (!ec) std::filesystem::remove_all(own, ec);
    return result;
}
