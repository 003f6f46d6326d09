#pragma once

#include <string>

// What a rename-into-place needs to survive a crash. Failures throw qel::SystemError.

void syncFile(const std::string& path);
void syncDirectory(const std::string& directory);
// No error when there is no such file.
void removeFile(const std::string& path);
