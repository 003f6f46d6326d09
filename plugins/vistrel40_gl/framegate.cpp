#include "framegate.h"

#include <algorithm>

namespace vistrel40 {

namespace {

// Bands of whole 64-pixel tiles, the unit that tiled rasterizers work in.
const int kBandRows = 64;

}  // namespace

void FrameGate::waitForPrevious() {
    if (!previous_) {
        return;
    }
    // Bounded waits: a lost context must not hang the run.
    for (int i = 0; i < 60; ++i) {
        const GLenum state = glClientWaitSync(previous_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
        if (state != GL_TIMEOUT_EXPIRED) {
            break;
        }
    }
    glDeleteSync(previous_);
    previous_ = nullptr;
}

bool FrameGate::next() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    waitForPrevious();
    previous_ = fence;
    return !cancelled_;
}

bool FrameGate::inBands(int width, int height, const std::function<void()>& draw) {
    glEnable(GL_SCISSOR_TEST);
    bool going = true;
    for (int y = 0; y < height && going; y += kBandRows) {
        glScissor(0, y, width, std::min(kBandRows, height - y));
        draw();
        going = next();
    }
    glDisable(GL_SCISSOR_TEST);
    return going;
}

FrameGate::~FrameGate() {
    if (previous_) {
        glDeleteSync(previous_);
    }
}

void FrameGate::finish() {
    waitForPrevious();
    glFinish();
}

}  // namespace vistrel40
