// SPDX-License-Identifier: MIT
#pragma once
// A material: colour, texture and emission, switched by shader keywords as the game's
// scripts expect ("_EMISSION", "_Color", "_EmissionColor").
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sky {

class Material {
  public:
    std::string name;
    Color color{1, 1, 1, 1};         // "_Color"
    Color emissionColor{0, 0, 0, 1}; // "_EmissionColor", drawn while "_EMISSION" is on
    std::string texture;             // asset png name (textures/NAME.png); empty = none

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // "_Color" and "_EmissionColor"; other names are kept but not drawn.
    void setColor(std::string_view property, Color c);
    Color getColor(std::string_view property) const;
    bool emission() const { return emission_; }

  private:
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, Color>> extraColors_;
    bool emission_ = false;
};

} // namespace sky
