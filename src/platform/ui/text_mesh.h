// SPDX-License-Identifier: MIT
#pragma once
// A text label in DejaVu Sans: size in HUD units (the line height), colour, alignment
// around the object's origin, wrapping at maxWidth, and an optional outline or shadow.
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/translator.h"

namespace sky {

class TextMesh : public UiElement {
  public:
    std::string text;
    float fontSize = 32;
    Color color{};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float maxWidth = 0;
    float lineSpacing = 1;
    bool bold = false;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 2; // HUD units
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.6f};
    Vec2 shadowOffset{2, -2};

    void setText(std::string t) { text = std::move(t); }
    void setColor(Color c) { color = c; }
    float alpha() const { return color.a * 255.f; }
    void setAlpha(float a255) { color.a = math::clamp01(a255 / 255.f); }

    void emit(Ui& ui, const UiXform& xf) override;
    bool localBounds(Vec2& min, Vec2& max) const override;

  private:
    // Everything the quads of a draw are made from: while it stays the same, the quads of
    // the last draw are handed out again instead of being worked out glyph by glyph.
    struct DrawKey {
        const Font* font = nullptr;
        uint64_t layout = 0;
        int textureWidth = 0, textureHeight = 0;
        Vec2 origin{0}, ax{0}, ay{0};
        Color tint, color, shadowColor, outlineColor;
        Vec2 shadowOffset{0};
        float outlineWidth = 0;
        bool shadow = false, outline = false;
        bool operator==(const DrawKey&) const = default;
    };
    void draw(Ui& ui, Font& f, const UiXform& xf);

    // The text as shown: in the player's language.
    TranslatedText shown_;
    float lastWidth_ = 0;
    int lastLines_ = 1;
    TextLayout layout_;
    DrawKey drawnKey_;
    std::vector<UiQuad> drawn_;
};

void describeTextFields(ClassBuilder<TextMesh>& r);

} // namespace sky
