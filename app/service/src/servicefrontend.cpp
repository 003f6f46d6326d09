#include "servicefrontend.h"

#include "benchmarkservicecallback.h"
#include "dictionary.h"

ServiceFrontEnd::ServiceFrontEnd(BenchmarkServiceCallback* callback)
    : callback_(callback), dictionary_(std::make_shared<Dictionary>()) {}

ServiceFrontEnd::~ServiceFrontEnd() = default;
