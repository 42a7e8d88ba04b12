// SPDX-License-Identifier: MIT
#include "render/png_probe.h"

#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

// Decodes a PNG to RGBA and reduces rectangles of it to single numbers. Four channels are
// requested whatever the file holds, because at() steps four bytes per pixel; a failed load gives
// an empty image of size 0 by 0. Both measures leave out alpha and treat x1 and y1 as exclusive.
Png readPng(const std::string& file) {
    Png p;
    int n = 0;
    unsigned char* d = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
    if (!d) return {};
    p.rgba.assign(d, d + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
    stbi_image_free(d);
    return p;
}

double Png::variance(int x0, int y0, int x1, int y1) const {
    double total = 0;
    for (int c = 0; c < 3; ++c) {
        double s = 0, s2 = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                double v = at(x, y)[c];
                s += v;
                s2 += v * v;
                ++n;
            }
        // Mean of the squares minus the square of the mean: values 0 and 10 give 50 - 25 = 25. An
        // empty rectangle adds nothing.
        if (n > 0) total += s2 / n - (s / n) * (s / n);
    }
    return total / 3;
}

double Png::difference(const Png& o, int x0, int y0, int x1, int y1) const {
    double s = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) {
                s += std::fabs(double(at(x, y)[c]) - double(o.at(x, y)[c]));
                ++n;
            }
    return n > 0 ? s / n : 0;
}
