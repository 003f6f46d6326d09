#pragma once

namespace vistrel40 {

// Keeps the memory a frame frees with the process for the next frame. By
// default the C library hands freed memory back to the system as soon as a
// little of it collects at the top of the heap, and maps large blocks afresh
// for every allocation; a renderer that allocates and frees its per-frame
// buffers then pays page faults on every frame, until something else happens
// to raise the library's thresholds. The first test of a process measured
// two thirds of the frames of the same test run later. Process-wide and
// lasting; the process then keeps its largest heap.
void keepFreedMemory();

}  // namespace vistrel40
