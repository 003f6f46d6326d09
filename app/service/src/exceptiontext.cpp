/*
 * Turns a caught exception into user-facing text, using Poco's displayText when the exception is a
 * Poco one.
 */
#include "exceptiontext.h"

#include <Poco/Exception.h>

std::string exceptionText(const std::exception& error) {
    if (const auto* poco = dynamic_cast<const Poco::Exception*>(&error)) {
        return poco->displayText();
    }
    return error.what();
}
