#pragma once

#include <functional>

// Carries cursor updates to the GUI thread. An implementer may be called from
// any thread; it keeps a copy of the function, runs it exactly once on the GUI
// thread after postUpdate has returned, runs functions in the order they were
// posted, and destroys them on the GUI thread.
class CursorUpdateCallback {
public:
    virtual ~CursorUpdateCallback() = default;
    virtual void postUpdate(const std::function<void()>& update) = 0;
};
