#pragma once

// A window that owns a GL context's surface.
class GraphicsWindow {
public:
    virtual ~GraphicsWindow() {}
    virtual int width() = 0;
    virtual int height() = 0;
    virtual bool shouldClose() = 0;
    virtual void pollEvents() = 0;
    virtual void requestClose() = 0;
};
