/*
 * Creates a uniquely named directory under the test framework's temporary directory and removes
 * it, with everything in it, on destruction.
 */
#include "tempdir.h"

#include <stdlib.h>

#include <fstream>

#include <Poco/File.h>
#include <gtest/gtest.h>

TempDir::TempDir() {
    std::string pattern = ::testing::TempDir() + "vistrel-service-XXXXXX";
    // mkdtemp fills in the XXXXXX part in place. On failure path_ stays empty, the test is marked
    // failed and the destructor deletes nothing.
    path_ = mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
    EXPECT_FALSE(path_.empty());
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        Poco::File(path_).remove(true);
    }
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    EXPECT_TRUE(out.good()) << path;
    return path;
}
