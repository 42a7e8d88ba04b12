// SPDX-License-Identifier: MIT
#pragma once
// PNG reading and writing (stb), for textures and screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// RGBA8, rows top to bottom.
bool loadImageRgba(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgba);
// RGB8 rows bottom to top (as OpenGL reads them).
bool writePngBottomUp(const std::string& file, int w, int h, const std::vector<uint8_t>& rgb);

} // namespace sky
