#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cursorupdatecallback.h"
#include "listcursor.h"

// Keeps the live cursors of one row type and refills them from their query
// functions. Used on one thread (the data owner's); the rows travel to the
// GUI thread as finished snapshots through the dispatcher. While `stale`,
// newly registered cursors are recorded but not filled.
template <typename T>
class ListCursorContainer {
public:
    explicit ListCursorContainer(CursorUpdateCallback* updates = nullptr) : dispatcher(updates) {}
    ListCursorContainer(const ListCursorContainer&) = delete;
    ListCursorContainer& operator=(const ListCursorContainer&) = delete;

    void setDispatcher(CursorUpdateCallback* newDispatcher) { dispatcher = newDispatcher; }
    void invalidate() { stale = true; }
    bool isStale() const { return stale; }

    void registerCursor(const std::shared_ptr<ListCursor<T>>& cursor) {
        removeExpired();
        cursors.push_back(cursor);
        if (stale) {
            return;
        }
        post(cursor, cursor->query());
    }

    void updateCursors() {
        stale = false;
        for (auto it = cursors.begin(); it != cursors.end();) {
            std::shared_ptr<ListCursor<T>> cursor = it->lock();
            if (!cursor) {
                it = cursors.erase(it);
                continue;
            }
            post(cursor, cursor->query());
            ++it;
        }
    }

private:
    // What one update carries to the GUI thread. Running the update empties
    // it there, so the old rows and a cursor closed meanwhile are released on
    // the GUI thread even when the poster's copy of the function lives longer.
    struct Snapshot {
        std::shared_ptr<ListCursor<T>> cursor;
        std::vector<T> rows;
    };

    void post(const std::shared_ptr<ListCursor<T>>& cursor, std::vector<T> rows) {
        if (dispatcher == nullptr) {
            return;
        }
        auto snapshot = std::make_shared<Snapshot>(Snapshot{cursor, std::move(rows)});
        dispatcher->postUpdate([snapshot]() {
            Snapshot taken = std::move(*snapshot);
            taken.cursor->replaceRows(taken.rows);
        });
    }

    void removeExpired() {
        cursors.erase(
            std::remove_if(cursors.begin(), cursors.end(),
                           [](const std::weak_ptr<ListCursor<T>>& cursor) { return cursor.expired(); }),
            cursors.end());
    }

    std::vector<std::weak_ptr<ListCursor<T>>> cursors;
    CursorUpdateCallback* dispatcher = nullptr;
    bool stale = true;
};
