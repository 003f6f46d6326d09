#pragma once

#include <exception>
#include <string>

// What a failure says to the user. A Poco exception's what() is only its
// kind ("Cannot open file"); its full text names the file or folder too.
std::string exceptionText(const std::exception& error);
