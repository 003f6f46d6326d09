#pragma once

#include <string>
#include <vector>

namespace vistrel40 {

// Writes RGBA8 pixels given bottom row first (as GL reads them) as an RGB
// PNG file; false when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace vistrel40
