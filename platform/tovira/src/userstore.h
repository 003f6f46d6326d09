#pragma once

#include <string>

namespace tovira {

// The remembered user name: one file of mode 0600 in the data path. It holds
// the name only; a password is never written anywhere. A name is kept whole
// or not at all: UTF-8 of at most 256 characters.
class UserStore {
public:
    void setDirectory(const std::string& directory) { directory_ = directory; }

    // Empty when no name is stored or no directory is set, and when the file
    // holds no name the store could have kept.
    std::string read() const;
    // False when the name cannot be kept, and then no name is stored, not
    // even the one before; or when the file could not be written.
    bool write(const std::string& userName) const;
    void remove() const;

private:
    std::string path() const;

    std::string directory_;
};

}  // namespace tovira
