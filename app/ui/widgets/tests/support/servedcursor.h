#pragma once

#include <memory>

#include "cursorlistmodel.h"

// A cursor of type T (ChartCursor, ResultCursor) as the service hands one
// out: it owns itself until the user interface's pointer closes it. `handle`
// is that pointer; `cursor` stays usable while any copy of it lives.
template <typename T>
struct ServedCursor {
    ServedCursor() {
        auto created = std::make_shared<T>();
        created->self = created;
        cursor = created.get();
        handle = adoptCursor(cursor);
    }

    T* cursor = nullptr;
    std::shared_ptr<Cursor> handle;
};
