/*
 * Defines the plain report, whose isFatal is false, and the fatal one, which differs only in clone
 * and isFatal, so a copy made through clone keeps whether the report was fatal.
 */
#include "benchmarkexception.h"

BenchmarkException::BenchmarkException(const std::string& key, const std::string& message)
    : std::runtime_error(message), key(key) {}

BenchmarkException::~BenchmarkException() = default;

BenchmarkException* BenchmarkException::clone() const {
    return new BenchmarkException(*this);
}

bool BenchmarkException::isFatal() const {
    return false;
}

FatalBenchmarkException::FatalBenchmarkException(const std::string& key, const std::string& message)
    : BenchmarkException(key, message) {}

FatalBenchmarkException::~FatalBenchmarkException() = default;

// Overridden so that cloning through a BenchmarkException pointer still yields a fatal copy; the
// base clone would copy only the BenchmarkException part.
BenchmarkException* FatalBenchmarkException::clone() const {
    return new FatalBenchmarkException(*this);
}

bool FatalBenchmarkException::isFatal() const {
    return true;
}
