#pragma once

#include <atomic>
#include <string>

// The checker program: beside the running program, as installed; from the
// build tree, the one in its bin folder.
std::string compareCheckerPath();

// Runs the checker on the compare database at `path` in a child process and
// gives the reason it refused the file, or the empty text when it accepted
// it. A checker that crashes, fails to run, outlives `timeoutMs` or is still
// running when `cancel` turns true refuses the file too.
std::string checkCompareFile(const std::string& checker, const std::string& path, int timeoutMs,
                             const std::atomic<bool>& cancel);
