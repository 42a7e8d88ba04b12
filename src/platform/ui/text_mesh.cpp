// SPDX-License-Identifier: MIT
#include "platform/ui/text_mesh.h"

namespace sky {

// Draws a label from one cached layout: the text is translated, laid out at the pixel size of its
// placement, then emitted as shadow, outline and face. Two caches work in turn: the font refreshes
// the layout only when its inputs change, and the finished quads are reused while the draw key
// matches. emit also records the width and line count that localBounds later reads.
void TextMesh::emit(Ui& ui, const UiXform& xfIn) {
    if (text.empty()) return;
    Font& f = ui.font(bold);
    const UiXform xf = Font::pixelAligned(xfIn);
    const int px = textPixels(xf, fontSize);
    if (px <= 0 || fontSize <= 0) return;
    TextStyle st;
    st.size = fontSize * xf.textScale;
    st.alignment = alignment;
    st.maxWidth = maxWidth;
    st.lineSpacing = lineSpacing;
    // Set once; the shadow, the outline and the face are drawn from the same layout.
    f.layout(layout_, shown_.of(ui.translator(), text), st, px);
    const UiTexture* tex = ui.texture(f.textureId());
    DrawKey key;
    key.font = &f;
    // The revision stands for the text, style and pixel size, which therefore need no fields of
    // their own in the key.
    key.layout = layout_.revision;
    // A glyph texture of another size must force a new draw even if the layout is unchanged.
    key.textureWidth = tex ? tex->width : 0;
    key.textureHeight = tex ? tex->height : 0;
    key.origin = xf.origin;
    key.ax = xf.ax;
    key.ay = xf.ay;
    key.tint = xf.tint;
    key.color = color;
    key.shadowColor = shadowColor;
    key.outlineColor = outlineColor;
    key.shadowOffset = shadowOffset;
    key.outlineWidth = outlineWidth;
    key.shadow = shadow;
    key.outline = outline;
    auto& quads = ui.quads();
    // Without a font the placeholder boxes come from the sprite atlas: drawn afresh.
    if (f.loaded() && key == drawnKey_) {
        quads.insert(quads.end(), drawn_.begin(), drawn_.end());
    } else {
        // The list may already hold other elements' quads, so only those added from here on are
        // kept.
        const size_t first = quads.size();
        draw(ui, f, xf);
        drawn_.assign(quads.begin() + static_cast<std::ptrdiff_t>(first), quads.end());
        // An empty key has a null font and so cannot match the next draw, which keeps placeholder
        // boxes from being reused.
        drawnKey_ = f.loaded() ? key : DrawKey{};
    }
    lastWidth_ = layout_.width;
    lastLines_ = std::max(1, layout_.lines);
}

void TextMesh::draw(Ui& ui, Font& f, const UiXform& xf) {
    const float fade = color.a;
    if (shadow) {
        Color c = shadowColor;
        // The face's alpha also fades the shadow and outline: a shadow of 0.6 under a face of 0.5
        // draws at 0.3.
        c.a *= fade;
        f.drawLayout(ui, xf, layout_, shadowOffset, c);
    }
    if (outline) {
        Color c = outlineColor;
        c.a *= fade;
        // The diagonals use 0.7 so that their length, about 0.99, nearly equals that of the
        // straight steps.
        static constexpr Vec2 kDirs[8] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (Vec2 d : kDirs)
            f.drawLayout(ui, xf, layout_, d * outlineWidth, c);
    }
    // The face comes last, to lie over its shadow and outline.
    f.drawLayout(ui, xf, layout_, Vec2(0), color);
}

bool TextMesh::localBounds(Vec2& min, Vec2& max) const {
    float w = lastWidth_, h = fontSize * lineSpacing * static_cast<float>(lastLines_);
    // The enum's order is the rule here: the remainder by 3 gives the column, the quotient the
    // row. MiddleRight is 5, so column 2 and row 1: with two lines of 32 and width w the box runs
    // from (-w, -32) to (0, 32).
    int a = static_cast<int>(alignment);
    float x0 = a % 3 == 0 ? 0 : a % 3 == 1 ? -w * 0.5f : -w;
    float y1 = a / 3 == 0 ? 0 : a / 3 == 1 ? h * 0.5f : h;
    min = {x0, y1 - h};
    max = {x0 + w, y1};
    return true;
}

void describeTextFields(ClassBuilder<TextMesh>& r) {
    // The names stand in the order of the enumerators and must be kept in step with them.
    declareEnum<TextAlignment>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
    r.field("text", &TextMesh::text);
    r.field("fontSize", &TextMesh::fontSize);
    r.field("color", &TextMesh::color);
    r.property("alpha", &TextMesh::alpha, &TextMesh::setAlpha);
    r.field("alignment", &TextMesh::alignment);
    r.field("maxWidth", &TextMesh::maxWidth);
    r.field("lineSpacing", &TextMesh::lineSpacing);
    r.field("bold", &TextMesh::bold);
    r.field("outline", &TextMesh::outline);
    r.field("outlineColor", &TextMesh::outlineColor);
    r.field("outlineWidth", &TextMesh::outlineWidth);
    r.field("shadow", &TextMesh::shadow);
    r.field("shadowColor", &TextMesh::shadowColor);
    r.field("shadowOffset", &TextMesh::shadowOffset);
    r.op("SetText", &TextMesh::setText);
}

SKY_CLASS(TextMesh, r) {
    describeTextFields(r);
}

} // namespace sky
