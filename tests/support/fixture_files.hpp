#pragma once
// Fixture files of a test folder (tests/<folder>/data/) and the DEVICE.CNF of whole runs whose
// boxes are looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace ruvo::test {

// DEVICE.CNF without paging: blank report lines are written, so a box shows all its lines.
inline constexpr std::string_view UNPAGED_DEVICE_CNF = "NEWPAGE,NO\n";

// The contents of the fixture NAME of the test folder's data directory.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(TEST_DATA_DIR) / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// TEXT with its first FROM replaced by TO; a FROM that TEXT does not hold fails the test.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace ruvo::test
