#pragma once

#include <stdexcept>
#include <string>

// A failure the user is told about: the message is the detail text, the key
// names the dialog (the dictionary holds key + "Title" and key + "Body").
class BenchmarkException : public std::runtime_error {
public:
    BenchmarkException(const std::string& key, const std::string& message);
    ~BenchmarkException() override;

    // A heap copy of the same class, owned by the caller, so a report that
    // crosses threads keeps whether it was fatal.
    virtual BenchmarkException* clone() const;
    virtual bool isFatal() const;

    std::string key;
};

// A failure after which the program cannot go on: the user interface closes
// the main window once the dialog has been shown.
class FatalBenchmarkException : public BenchmarkException {
public:
    FatalBenchmarkException(const std::string& key, const std::string& message);
    ~FatalBenchmarkException() override;

    BenchmarkException* clone() const override;
    bool isFatal() const override;
};
