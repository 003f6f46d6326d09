#pragma once

#include <string>

namespace tovira {

// The remembered user name: one file of mode 0600 in the data path. It holds
// the name only; a password is never written anywhere.
class UserStore {
public:
    void setDirectory(const std::string& directory) { directory_ = directory; }

    // Empty when no name is stored or no directory is set.
    std::string read() const;
    // False when the file could not be written.
    bool write(const std::string& userName) const;
    void remove() const;

private:
    std::string path() const;

    std::string directory_;
};

}  // namespace tovira
