#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <functional>

namespace vistrel40 {

// Cuts the GPU work of a frame into pieces, so that a cancel waits for the
// piece under way rather than for the whole frame, however slow the frame.
// Each piece is submitted with a fence and the gate waits for the piece
// before it: the GPU stays busy while the next piece is issued, and at most
// two pieces are ever queued.
class FrameGate {
public:
    explicit FrameGate(const std::atomic<bool>& cancelled) : cancelled_(cancelled) {}
    // Forgets a piece still under way; the frame loop finishes first.
    ~FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    // Ends a piece; false once the run is cancelled, when the frame should
    // stop drawing.
    bool next();
    // Draws a pass in horizontal bands of the viewport, scissored to each
    // and a piece each: the pixels are those of one pass, but a cancel waits
    // for a band. False once the run is cancelled.
    bool inBands(int width, int height, const std::function<void()>& draw);
    // Waits until every piece is done.
    void finish();
    bool cancelled() const { return cancelled_; }

private:
    void waitForPrevious();

    const std::atomic<bool>& cancelled_;
    GLsync previous_ = nullptr;
};

}  // namespace vistrel40
