// SPDX-License-Identifier: MIT
#pragma once
// A sprite from the atlas, by name ("Steer", "LR"), tinted by `color`. The game writes
// alpha in 0..255 through `alpha` / setColor32; `color` itself is 0..1. `alpha` is a view
// of color's alpha: a scene file gives one or the other (fields are applied in name
// order, so "color" would override "alpha").
#include <string>

#include "platform/ui/ui_element.h"

namespace sky {

class Sprite : public UiElement {
  public:
    std::string sprite = "white";
    Color color{};
    Vec2 size{0};     // HUD units; 0 = the sprite's own size in reference pixels
    Vec2 pivot{0.5f}; // 0..1 of the size; (0, 0) bottom-left
    bool flipX = false, flipY = false;

    void setSprite(std::string name) { sprite = std::move(name); }
    void setColor(Color c) { color = c; }
    void setColor32(int r, int g, int b, int a) { color = Color::rgba8(r, g, b, a); }
    float alpha() const { return color.a * 255.f; }
    void setAlpha(float a255) { color.a = math::clamp01(a255 / 255.f); }

    void emit(Ui& ui, const UiXform& xf) override;
    bool localBounds(Vec2& min, Vec2& max) const override;

  protected:
    const UiSprite& resolve(Ui& ui);
    // Resolves the sprite and notes its own size in the canvas's units.
    const UiSprite& prepare(Ui& ui, const UiXform& xf);
    // The local rectangle and atlas region after flips.
    void rect(Vec2& min, Vec2& max) const;
    UiUv uvs(const UiSprite& s) const;

  private:
    std::string resolvedName_;
    const UiSprite* resolved_ = nullptr;
    Vec2 nativeSize_{0}; // HUD units, from the last resolve
};

} // namespace sky
