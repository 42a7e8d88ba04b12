#include "platform/ui/text_mesh.h"

namespace sky {

void TextMesh::emit(Ui& ui, const UiXform& xf) {
    if (text.empty()) return;
    Font& f = ui.font(bold);
    TextStyle st;
    st.size = fontSize * xf.textScale;
    st.alignment = alignment;
    st.maxWidth = maxWidth;
    st.lineSpacing = lineSpacing;
    Color faded = color;
    if (shadow) {
        st.color = shadowColor;
        st.color.a *= faded.a;
        f.draw(ui, xf, text, st, shadowOffset);
    }
    if (outline) {
        st.color = outlineColor;
        st.color.a *= faded.a;
        static constexpr Vec2 kDirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (Vec2 d : kDirs) f.draw(ui, xf, text, st, d * outlineWidth);
    }
    st.color = color;
    f.draw(ui, xf, text, st);
    lastWidth_ = f.lastWidth();
    lastLines_ = std::max(1, f.lastLineCount());
}

bool TextMesh::localBounds(Vec2& min, Vec2& max) const {
    float w = lastWidth_, h = fontSize * lineSpacing * static_cast<float>(lastLines_);
    int a = static_cast<int>(alignment);
    float x0 = a % 3 == 0 ? 0 : a % 3 == 1 ? -w * 0.5f : -w;
    float y1 = a / 3 == 0 ? 0 : a / 3 == 1 ? h * 0.5f : h;
    min = {x0, y1 - h};
    max = {x0 + w, y1};
    return true;
}

void describeTextFields(ClassBuilder<TextMesh>& r) {
    declareEnum<TextAlignment>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft", "LowerCenter", "LowerRight"});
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

SKY_CLASS(TextMesh, r) { describeTextFields(r); }

}  // namespace sky
