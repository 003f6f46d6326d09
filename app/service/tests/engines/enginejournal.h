#pragma once

#include <string>
#include <vector>

// What the test engines were asked to do, in order, shared by every engine
// library of a test process and the test itself. Engines record from any
// thread.
namespace enginejournal {

void record(const std::string& entry);
// The entries so far, the journal emptied.
std::vector<std::string> take();
// Whether an entry has been recorded and not taken yet; waits up to the
// timeout for it.
bool waitFor(const std::string& entry, int timeoutMs);

}  // namespace enginejournal
