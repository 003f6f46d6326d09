#include "journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tovira {

const char* const kRedacted = "<redacted>";

void writeJournal(const qel::JsonValue& entry) {
    const char* path = std::getenv("TOVIRA_JOURNAL");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const std::string line = entry.toString(true) + "\n";
    // One write per line, so that lines of concurrent processes never mix.
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

}  // namespace tovira
