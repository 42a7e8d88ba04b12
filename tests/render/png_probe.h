// SPDX-License-Identifier: MIT
#pragma once
// Reads a PNG back for pixel checks.
#include <cstdint>
#include <string>
#include <vector>

struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba; // rows top to bottom
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
    // Mean variance of the three channels over a rectangle (top-left origin).
    double variance(int x0, int y0, int x1, int y1) const;
    // Mean absolute channel difference to another image over a rectangle.
    double difference(const Png& o, int x0, int y0, int x1, int y1) const;
};
Png readPng(const std::string& file);
