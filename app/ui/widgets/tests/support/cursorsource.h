#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "cursor.h"
#include "cursorlistmodel.h"
#include "cursorupdatecallback.h"
#include "listcursor.h"
#include "listcursorcontainer.h"

// Runs every cursor update at once on the calling (GUI) thread.
class ImmediateDispatcher : public CursorUpdateCallback {
public:
    void postUpdate(const std::function<void()>& update) override { update(); }
};

// Real list cursors of one row type, filled the way the service fills them:
// registered in a container whose query answers `rows`. `open` hands out a
// cursor as the user interface holds it, `create` one as a service getter
// returns it; `refresh` publishes new rows to every open cursor.
template <typename T>
class CursorSource {
public:
    explicit CursorSource(std::vector<T> initial = {}) : rows(std::move(initial)) {
        container.updateCursors();
    }

    std::shared_ptr<Cursor> open() { return adoptCursor(create()); }

    // A cursor as a service getter returns it: alive until its `close`.
    Cursor* create() {
        auto cursor = std::make_shared<ListCursor<T>>();
        cursor->self = cursor;
        cursor->query = [this]() { return rows; };
        container.registerCursor(cursor);
        return cursor.get();
    }

    void refresh(std::vector<T> newRows) {
        rows = std::move(newRows);
        container.updateCursors();
    }

private:
    std::vector<T> rows;
    ImmediateDispatcher dispatcher;
    ListCursorContainer<T> container{&dispatcher};
};
