// Writing an RGB picture as a PNG file: 8 bits a channel, no filter, and
// the image data in stored (uncompressed) deflate blocks, so that no
// compression library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_file {

// width x height pixels, rows top to bottom, 3 bytes (R, G, B) a pixel.
std::string Encode(int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace png_file
