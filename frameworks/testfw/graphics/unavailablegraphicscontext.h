#pragma once

#include <string>

#include "graphicscontext.h"

// Stands in for a context that the user interface could not create with the
// format a test asked for. It is never valid and cannot be made current; the
// service recognises it by isValid() and records the test as FAILED with
// reason() instead of handing it to an engine.
class UnavailableGraphicsContext : public GraphicsContext {
public:
    explicit UnavailableGraphicsContext(std::string reason) : reason_(std::move(reason)) {}

    const std::string& reason() const { return reason_; }

    bool isValid() override { return false; }
    bool makeCurrent() override { return false; }
    bool detachThread() override { return false; }
    bool swapBuffers() override { return false; }
    int type() override { return 0; }
    int majorVersion() override { return -1; }
    int minorVersion() override { return -1; }
    bool hasFlag(int) override { return false; }

private:
    std::string reason_;
};
