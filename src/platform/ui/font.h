// SPDX-License-Identifier: MIT
#pragma once
// Text set with real fonts: a face found through fontconfig (DejaVu Sans, at its usual
// path when fontconfig has nothing), shaped by HarfBuzz (kerning, ligatures, Arabic
// joining), ordered by FriBiDi where right-to-left text is mixed in, with characters the
// face lacks taken from a second face fontconfig finds for them. Glyphs are baked on
// demand into a texture of the toolkit, one bitmap per glyph and pixel size, so text
// stays sharp at any window size.
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui_element.h"

struct hb_buffer_t;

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
    // Loads a font file; false (and logged) when it cannot be read. Without a font, text
    // draws as placeholder boxes.
    bool load(const std::string& path);
    // The face fontconfig names for `pattern` ("DejaVu Sans:bold"), else `fallbackPath`.
    bool loadFamily(const std::string& pattern, const std::string& fallbackPath);
    bool loaded() const { return !faces_.empty(); }
    int textureId() const { return texture_; }
    // The file of each face in use: the first is the font's own, the rest were found for
    // characters it lacks.
    std::vector<std::string> facePaths() const;

    float ascent(int pixels) const;  // above the baseline, positive
    float descent(int pixels) const; // below, negative
    // Width in local units of `text` set at `size` (the widest line).
    float measure(std::string_view text, float size, int pixels);

    // Sets text in the local space of xf around its origin.
    void draw(Ui& ui, const UiXform& xf, std::string_view text, const TextStyle& style, Vec2 offset = {0, 0});

    // Brings `out` up to date for `text` in `style` at `pixels` (does nothing when it is).
    void layout(TextLayout& out, std::string_view text, const TextStyle& style, int pixels);
    // Emits a layout in the local space of xf (whose origin should already sit on a pixel).
    void drawLayout(Ui& ui, const UiXform& xf, const TextLayout& layout, Vec2 offset, Color color);
    // xf with its origin on a whole pixel when the text is not rotated, so glyphs stay crisp.
    static UiXform pixelAligned(const UiXform& xf);

    // One glyph as shaped: in its face's units, in visual order within its run.
    struct Shaped {
        uint32_t glyph = 0;
        int32_t advance = 0, xOffset = 0, yOffset = 0;
        uint16_t face = 0;
    };

    // The glyphs of the first line of `text` from left to right, spaces left out: how
    // the text is shaped and ordered, for tests and tools.
    std::vector<Shaped> visualLine(std::string_view text, int pixels);

    // Plain text (printable ASCII the font's own face draws glyph for glyph, moved only by
    // pair kerning) is set from tables instead of through the shaper, to the same result.
    // Off: every text goes through the shaper (tests compare the two).
    void setPlainShortcut(bool on) { plainShortcut_ = on; }
    // How many layouts took the shortcut so far.
    uint64_t plainLayouts() const { return plainLayouts_; }

  private:
    struct Face;
    // A word or a space of a paragraph, shaped, in logical order.
    struct Piece {
        size_t begin = 0, end = 0; // bytes of the paragraph's text
        int level = 0;             // bidirectional embedding level: odd reads right to left
        bool space = false;
        const std::vector<Shaped>* glyphs = nullptr;
        float width = 0; // pixels
    };
    struct Line {
        size_t first, last; // pieces [first, last)
        float width;        // pixels
    };

    bool pack(int w, int h, int& x, int& y);
    void clearCache();
    const Glyph* glyph(uint16_t face, uint32_t index, int pixels);
    float scale(uint16_t face, int pixels) const;
    void useScales(int pixels);
    uint16_t faceFor(uint32_t codepoint);
    int addFace(const std::string& path, bool logFailure);
    const std::vector<Shaped>& shape(std::string_view word, bool rtl);
    const std::vector<Shaped>& cachedShape(std::string_view word, bool rtl);
    void shapeInto(std::string_view word, bool rtl, std::vector<Shaped>& out);
    void shapeRun(const std::u32string& text, bool rtl, std::vector<Shaped>& out);
    void pieces(std::string_view paragraph, int pixels);
    void visualOrder(const Line& line, std::vector<size_t>& order) const;
    void setParagraphs(std::string_view text, int pixels, float maxPx);
    struct Plain;
    void preparePlain();
    bool plainKern(unsigned char a, unsigned char b, int32_t& kern);
    bool layoutPlain(TextLayout& out, std::string_view text, const TextStyle& style, int pixels);

    Ui& ui_;
    Log& log_;
    std::vector<std::unique_ptr<Face>> faces_;
    // Characters already looked for in the other fonts: which face draws them (0: none
    // better than the font's own, which shows its missing-glyph box).
    std::unordered_map<uint32_t, uint16_t> fallbackFor_;
    int texture_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    // Words shaped before: a HUD sets the same few words again and again, and shaping
    // is the dear part of setting text. Bounded; cleared when full.
    std::unordered_map<std::string, std::vector<Shaped>> words_;
    // The figures and signs of numbers, each shaped alone, by character.
    std::array<const std::vector<Shaped>*, 128> figures_{};
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    // The paragraphs of the last text set, in pieces and lines.
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
    std::vector<size_t> lineBreaks_; // piece index where each paragraph starts
    std::string wordKey_;
    // Scratch of a layout, kept so that setting text allocates only for what is new.
    std::u32string cps_;
    std::vector<size_t> at_, order_;
    std::vector<signed char> levels_;
    std::u32string wordCps_;
    std::vector<size_t> runEnds_;
    // A deque: pieces point into it while more is added.
    std::deque<std::vector<Shaped>> shapedScratch_;
    size_t shapedUsed_ = 0;
    hb_buffer_t* hb_ = nullptr;
    // Each face's scale at the pixel size being set.
    std::vector<float> scales_;
    int scalePixels_ = -1;
    uint64_t generation_ = 1; // grows whenever the glyph texture is cleared
    TextLayout scratch_;      // for draw(): one-off texts and the last one drawn
    // What plain text is set from, worked out once per font (null until first asked).
    std::unique_ptr<Plain> plain_;
    bool plainShortcut_ = true;
    uint64_t plainLayouts_ = 0;
};

// Pixel height at which text of `size` local units is baked for the placement xf.
int textPixels(const UiXform& xf, float size);

} // namespace sky
