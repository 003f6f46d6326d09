#pragma once

// The OpenGL context a test engine renders into. Engines are built apart from
// the program and call these operations through the virtual table, so the
// order of the virtual operations below is a binary interface: never reorder,
// insert or remove any of them.
class GraphicsContext {
public:
    // Bits that hasFlag tests.
    enum Flag {
        FLAG_CORE_PROFILE = 1,
        FLAG_COMPATIBILITY_PROFILE = 2,
        FLAG_DEBUG = 4,
        FLAG_FORWARD_COMPATIBLE = 8,
        FLAG_ROBUST = 16,
    };

    virtual ~GraphicsContext() {}
    virtual bool isValid() { return false; }
    virtual bool makeCurrent() = 0;
    // Releases the context from the calling thread.
    virtual bool detachThread() = 0;
    virtual bool swapBuffers() = 0;
    // tfw::ApiDefinition type code: 1 desktop OpenGL, 2 OpenGL ES.
    virtual int type() = 0;
    virtual int majorVersion() = 0;
    virtual int minorVersion() = 0;
    virtual bool hasFlag(int flag) = 0;
};
