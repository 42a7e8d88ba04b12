// SPDX-License-Identifier: MIT
#include "platform/render/material.h"

#include <algorithm>

namespace sky {

// Keeps keywords as a list without duplicates and colours by property name. "_EMISSION" is
// mirrored in a flag, so both must change together here; "_Color" and "_EmissionColor" go to the
// public fields, other names to a searched list.
void Material::enableKeyword(std::string_view k) {
    if (!isKeywordEnabled(k)) keywords_.emplace_back(k);
    if (k == "_EMISSION") emission_ = true;
}

void Material::disableKeyword(std::string_view k) {
    std::erase_if(keywords_, [&](const std::string& s) { return s == k; });
    if (k == "_EMISSION") emission_ = false;
}

bool Material::isKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

void Material::setColor(std::string_view p, Color c) {
    if (p == "_Color") {
        color = c;
        return;
    }
    if (p == "_EmissionColor") {
        emissionColor = c;
        return;
    }
    for (auto& [n, v] : extraColors_)
        if (n == p) {
            v = c;
            return;
        }
    extraColors_.emplace_back(std::string(p), c);
}

Color Material::getColor(std::string_view p) const {
    if (p == "_Color") return color;
    if (p == "_EmissionColor") return emissionColor;
    for (auto& [n, v] : extraColors_)
        if (n == p) return v;
    // A name that was never set reads as transparent black, alpha 0 included.
    return Color(0, 0, 0, 0);
}

} // namespace sky
