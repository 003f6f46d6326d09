#pragma once

#include <string>

#include "../../../data/tests/databasetestsupport.h"

// The results store tests' fresh directory, with a writer for the files a
// test lays out in it.
class TempDir : public dbtest::TempDir {
public:
    // Writes (replaces) a file below the directory and returns its path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string path = file(name);
        dbtest::writeFile(path, content);
        return path;
    }
};
