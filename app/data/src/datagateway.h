#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compareresult.h"
#include "descriptor.h"
#include "resultgroup.h"
#include "resultitem.h"
#include "session.h"

struct sqlite3;
class DatabaseException;

// The program's only access to stored data: the results database, the
// attached compare database and the files compiled into the program. Used
// from one thread at a time; it has no lock.
class DataGateway {
public:
    DataGateway();
    virtual ~DataGateway();
    DataGateway(const DataGateway&) = delete;
    DataGateway& operator=(const DataGateway&) = delete;

    // Opens directory + "/results.sqlite" and brings its schema to version 4.
    virtual void open(const std::string& directory);
    virtual void setMetadata(const std::string& key, int value);
    virtual int getMetadata(const std::string& key, int defaultValue);
    // Sessions and their results; selections, messages and metadata stay.
    virtual void clearResults();
    // One row per result; not atomic by itself: callers that need it hold a Savepoint.
    virtual void storeResults(const Session& session, const tfw::ResultGroup& group);
    virtual void storeSession(const Session& session);
    virtual void setTestSelection(const std::string& testId, bool selected);
    // True when a message with that timestamp was stored before; the text is written either way.
    virtual bool storeServerMessage(const std::string& timestamp, const std::string& message);
    virtual std::vector<std::pair<std::string, bool>> getTestSelections();
    // Newest first.
    virtual std::vector<Session> getSessions();
    // A group of n results comes back n times, each with its own row id.
    virtual std::vector<tfw::ResultGroup> getResultsForSession(int64_t sessionId);
    // One group per result id, from the row with the highest score.
    virtual std::vector<tfw::ResultGroup> getBestResults();
    // A default group when there is no such row.
    virtual tfw::ResultGroup getResult(int64_t rowId);
    // The compare database is attached read-only as CompareDatabase once the
    // checker program accepted it: exactly the expected schema, intact. A
    // refused file is left detached (DatabaseException code 0, the reason).
    virtual void attachCompareDatabase(const std::string& path);
    // Other devices' scores for the item's test, best first.
    virtual std::vector<CompareResult> getCompareResults(const ResultItem& item,
                                                         const std::string& nameFilter, bool hideDesktop);
    virtual std::vector<CompareResult> getDuelResults(const std::string& api, const std::string& deviceName);
    virtual std::string loadResource(const std::string& name);
    virtual tfw::Descriptor loadDescriptor(const std::string& testId);
    // Replaces the connection; the earlier one stays when the open fails.
    virtual void openDatabase(const std::string& path);
    virtual void initializeSchema();

    // For the caller's Savepoint; must not outlive the gateway.
    sqlite3* getDatabase() const;

    // For the service's stop, from any thread: the compare or duel query
    // under way ends within milliseconds (DatabaseException SQLITE_INTERRUPT),
    // and so do a compare-file check and every later compare or duel query.
    // Nothing else is interrupted, so results still being stored are kept.
    void interruptQueries();

    // How long a statement waits for another connection's lock (a backup,
    // the sqlcipher tool) before it fails as busy; for this connection and
    // every later one.
    static const int defaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int milliseconds);

    // Reads every page of the results database (SQLite's quick check). One
    // that fails is kept aside and replaced by a fresh one as open does.
    // Too slow for a large database at start-up: run after it.
    void checkDatabase();
    // Where the latest open or checkDatabase kept an unreadable database;
    // empty when it kept none.
    const std::string& keptUnreadableFile() const;

protected:
    // Runs openFiles. When it finds the database unreadable (damaged, not a
    // database, no or the wrong key) and this process holds the folder's
    // InstanceLock, the database and its key are kept aside whole, and
    // openFiles runs again on none. Otherwise its error propagates.
    void openOrSetAside(const std::string& directory, const std::function<void()>& openFiles);
    // `keyed` adds an empty KEY clause, which tells SQLCipher the file is plain.
    void attachCompareFile(const std::string& path, bool keyed);

private:
    const std::atomic<bool>& queriesInterrupted() const;
    // Runs attempt; when it finds the database unreadable and the files may
    // move, keeps them aside and runs reopen.
    void setAsideIfUnreadable(const std::function<void()>& attempt, const std::function<void()>& reopen);
    bool maySetAside(const DatabaseException& error) const;
    // Closes the connection and moves the files; gives the kept database's path.
    std::string setAside();

    struct Private;
    std::unique_ptr<Private> d;
};
