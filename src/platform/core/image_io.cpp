// SPDX-License-Identifier: MIT
#include "platform/core/image_io.h"

#include <algorithm>
#include <string>

#include "platform/core/atomic_file.h"

// Static, so that other parts of the engine may compile stb into their own files too.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace sky {

bool loadImageRgba(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgba) {
    int n = 0;
    // The final 4 makes stb expand the picture to four channels whatever the file holds, so n, the
    // file's own count, is not needed. A 2 by 2 picture always gives 16 bytes.
    unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!p) return false;
    rgba.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(p);
    return true;
}

// rgb must hold w * h * 3 bytes with no padding between rows, since the copy below trusts w and h.
bool writePngBottomUp(const std::string& file, int w, int h, const std::vector<uint8_t>& rgb) {
    // Flip by hand: stb's flip switch is global state.
    std::vector<uint8_t> rows(rgb.size());
    size_t stride = static_cast<size_t>(w) * 3;
    // With h = 3, output row 0 comes from input row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(rgb.data() + static_cast<size_t>(h - 1 - y) * stride, stride,
                    rows.data() + static_cast<size_t>(y) * stride);
    std::string png;
    // stb hands &png back as the first argument, which is how a lambda without captures reaches
    // the string.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 3, rows.data(), static_cast<int>(stride))) return false;
    // The reason is dropped here; callers learn only that the write failed.
    std::string why;
    return writeFileAtomically(file, png, why);
}

} // namespace sky
