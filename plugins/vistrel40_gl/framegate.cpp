#include "framegate.h"

#include <algorithm>

namespace vistrel40 {

namespace {

// Bands of about this many pixels, so that a smaller frame is cut into fewer
// pieces and the cost of cutting stays in proportion to the pixels.
const int kBandPixels = 1 << 18;
// Bands of whole 64-pixel tiles, the unit that tiled rasterizers work in.
const int kTileRows = 64;

int bandRows(int width) {
    return std::max(kTileRows, kBandPixels / std::max(width, 1) / kTileRows * kTileRows);
}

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
    const int rows = bandRows(width);
    for (int y = 0; y < height && going; y += rows) {
        glScissor(0, y, width, std::min(rows, height - y));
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
