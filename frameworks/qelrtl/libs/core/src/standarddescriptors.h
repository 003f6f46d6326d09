#pragma once

namespace qel {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that the first file, socket or display connection the program opens never
// takes the place of standard input, output or error: what the program then
// prints would land in that file or connection. Call it as the first
// statement of main, before anything opens a descriptor. When /dev/null
// cannot be opened for a closed descriptor the process ends with status 2.
void ensureStandardDescriptors();

// Flushes standard output and tells whether everything written there
// reached it; when not, says so on standard error, after "<program>: ".
// A program calls it once its output is complete and ends non-zero on false.
bool flushStandardOutput(const char* program);

// Says on standard error, after "<program>: ", that standard output could
// not be written, with the reason `error` (an errno value; 0 when unknown).
void reportOutputFailure(const char* program, int error);

}  // namespace qel
