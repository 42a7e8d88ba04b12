#pragma once
// A TrueType font baked on demand into a glyph texture of the toolkit, one bitmap per
// code point and pixel size, so text stays sharp at any window size.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui_element.h"

namespace sky {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0; // bitmap in the texture, pixels
    float xoff = 0, yoff = 0;       // bitmap's top-left from the pen on the baseline (y down)
    float advance = 0;
};

// How a block of text is set.
struct TextStyle {
    float size = 32; // line height in local units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float maxWidth = 0; // local units; 0 = no wrapping
    float lineSpacing = 1;
    Color color{};
};

class Font;

// Text set once and drawn many times (its shadow, outline and face, frame after frame):
// kept until its text, style or pixel size changes, or the glyph texture is rebuilt.
struct TextLayout {
    struct Quad {
        float x0, y0, x1, y1; // local units, before the draw's offset
        int gx, gy, gw, gh;   // bitmap in the glyph texture; gw == 0 draws a placeholder box
    };
    std::vector<Quad> quads;
    float width = 0; // the widest line, local units
    int lines = 0;

    // What it was set from.
    const Font* font = nullptr;
    uint64_t generation = 0;
    std::string text;
    float size = -1, maxWidth = 0, lineSpacing = 0;
    int alignment = -1, pixels = 0;
    // Grows each time the text is laid out again, so a caller may keep what it drew.
    uint64_t revision = 0;
};

class Font {
  public:
    Font(Ui& ui, Log& log);
    ~Font();
    // Loads a TTF file; false (and logged) when it cannot be read. Without a font, text
    // draws as placeholder boxes.
    bool load(const std::string& path);
    bool loaded() const { return !data_.empty(); }
    int textureId() const { return texture_; }

    // The glyph at `pixels` pixel height, baked when first asked for.
    const Glyph* glyph(uint32_t codepoint, int pixels);
    float ascent(int pixels) const;  // above the baseline, positive
    float descent(int pixels) const; // below, negative
    float kerning(uint32_t a, uint32_t b, int pixels) const;
    // Width in local units of `text` set at `size` (the widest line).
    float measure(std::string_view text, float size, int pixels);

    // The widest line (local units) and the line count of the last text set or measured.
    float lastWidth() const;
    int lastLineCount() const { return static_cast<int>(lines_.size()); }

    // Sets text in the local space of xf around its origin.
    void draw(Ui& ui, const UiXform& xf, std::string_view text, const TextStyle& style, Vec2 offset = {0, 0});

    // Brings `out` up to date for `text` in `style` at `pixels` (does nothing when it is).
    void layout(TextLayout& out, std::string_view text, const TextStyle& style, int pixels);
    // Emits a layout in the local space of xf (whose origin should already sit on a pixel).
    void drawLayout(Ui& ui, const UiXform& xf, const TextLayout& layout, Vec2 offset, Color color);
    // xf with its origin on a whole pixel when the text is not rotated, so glyphs stay crisp.
    static UiXform pixelAligned(const UiXform& xf);

  private:
    bool pack(int w, int h, int& x, int& y);
    void clearCache();
    struct Line {
        size_t begin, end;
        float width;
    };
    void breakLines(std::string_view text, float size, int pixels, float maxWidth);

    Ui& ui_;
    Log& log_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int texture_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    // Kerning of printable ASCII pairs, in font units, looked up once each: the font's
    // own tables are searched slowly, and the HUD sets the same pairs every frame.
    static constexpr int kKernFirst = 32, kKernCount = 95;
    static constexpr int16_t kKernUnknown = INT16_MIN;
    mutable std::vector<int16_t> kerns_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::vector<Line> lines_;
    uint64_t generation_ = 1; // grows whenever the glyph texture is cleared
    TextLayout scratch_;      // for draw(): one-off texts and the last one drawn
};

// Pixel height at which text of `size` local units is baked for the placement xf.
int textPixels(const UiXform& xf, float size);

} // namespace sky
