#pragma once

#include <string>

#include "datagateway.h"

// The gateway the program uses: its results database is encrypted with
// SQLCipher, and a plain file left by an earlier installation is converted.
class CommunityDataGateway : public DataGateway {
public:
    // The program's gateway: the key is the installation's own, read (or
    // made) by loadDatabaseKey in the directory given to open at each open.
    CommunityDataGateway();
    // `key`: databaseKeySize bytes.
    explicit CommunityDataGateway(const std::string& key);
    ~CommunityDataGateway() override;

    // Converts a plain "results.sqlite" first, then keys the connection and
    // brings the schema to version 4. An encrypted database without its key
    // file, or one its key cannot read, is kept aside (see openOrSetAside).
    void open(const std::string& directory) override;
    // The compare database is plain: attached with an empty key.
    void attachCompareDatabase(const std::string& path) override;

private:
    void openEncrypted(const std::string& directory);

    // Set for a gateway given its key; else each open reads the installation's.
    std::string key;
};

// True when the file at `path` starts like a plain SQLite file (an empty or
// short one included); false when there is no file. A file that exists but
// cannot be read throws qel::SystemError rather than count as plain; one that
// is no regular file (a FIFO, a device, a directory) throws DatabaseException
// code SQLITE_NOTADB without being read.
bool isPlainDatabase(const std::string& path);

// Writes an encrypted copy of the plain database at `path` to `temporary`,
// syncs it and renames it over `path`. On failure `path` is left as it was
// and `temporary` is removed.
void encryptDatabase(const std::string& path, const std::string& temporary, const std::string& key);
