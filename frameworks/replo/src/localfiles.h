#pragma once

#include <Poco/Path.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replo {
namespace detail {

// An open file below the target; closed by the destructor. Failures throw
// qel::SystemError naming the file.
class LocalFile {
public:
    LocalFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~LocalFile();
    LocalFile(LocalFile&& other) noexcept;
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;
    LocalFile& operator=(LocalFile&&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Up to n bytes; 0 at the end of the file.
    std::size_t read(char* data, std::size_t n);
    void write(const char* data, std::size_t n);
    void close();

private:
    int fd_;
    std::string path_;
};

// A directory at or below the target, held open by descriptor. Every name
// inside it is looked at without following a symbolic link, and every
// directory on the way down was opened the same way, so nothing planted below
// the target can send a read, write or removal outside it.
class Directory {
public:
    // The target itself, created with its missing ancestors when create is
    // set. The target's own path is the caller's and is taken as it is.
    static Directory openTarget(const Poco::Path& target, bool create);
    // The directory that holds the entry at path (an entry path below
    // target); every directory between them must be a real directory.
    static Directory openParent(const Poco::Path& target, const std::string& path);

    ~Directory();
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Text of the directory's path, ending in "/".
    const std::string& path() const { return path_; }

    Directory openSubdirectory(const std::string& name, bool create) const;
    // False when name is missing, a symbolic link or no directory.
    bool findSubdirectory(const std::string& name, Directory& found) const;
    // Whether name is a regular file (not a link to one), and its size.
    bool statRegularFile(const std::string& name, std::int64_t& size) const;
    // A regular file for reading; a closed handle when there is none.
    LocalFile openForReading(const std::string& name) const;
    // A regular file for writing, created when missing, else emptied or
    // appended to.
    LocalFile openForWriting(const std::string& name, bool append) const;
    // Moves from onto to within this directory, replacing what is there.
    void rename(const std::string& from, const std::string& to) const;
    // The type bits of name's own mode (S_IFREG, S_IFDIR, S_IFLNK, ...); 0
    // when it is missing.
    unsigned typeOf(const std::string& name) const;
    // Removes name when it is a regular file; false when it is not one.
    bool removeFile(const std::string& name) const;
    // Removes the real directory name with everything below it. A link in
    // it is removed itself; what it points to is never reached.
    void removeTree(const std::string& name) const;
    // Appends the path text of every regular file below this directory,
    // descending into real subdirectories only.
    void listFiles(std::vector<std::string>& list) const;

private:
    friend class TargetLookup;
    Directory(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    std::string path_;
};

// Finds the directories of entries below the target without following a
// symbolic link and without creating anything. The directory found last is
// kept open for the next lookup, as the entries of one directory mostly
// follow one another in an index.
class TargetLookup {
public:
    explicit TargetLookup(const Poco::Path& target) : target_(target) {}

    // directory: "" for the target itself, else names ending in "/". Null
    // when it is missing or reached only through a link or a non-directory.
    const Directory* directoryOf(const std::string& directory);

private:
    const Poco::Path& target_;
    bool looked_ = false;
    std::string name_;
    Directory found_{-1, std::string()};
    bool exists_ = false;
};

// A file written under a temporary name in its directory: removed when it goes
// out of scope unless it was moved onto its final name.
class PendingFile {
public:
    PendingFile(const Directory& directory, std::string name)
        : directory_(directory), name_(std::move(name)) {}
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& name() const { return name_; }
    void moveTo(const std::string& finalName);

private:
    const Directory& directory_;
    std::string name_;
    bool moved_ = false;
};

}  // namespace detail
}  // namespace replo
