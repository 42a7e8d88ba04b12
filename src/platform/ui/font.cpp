/*
 * Turns text into textured quads, with stb_truetype rasterising each glyph on first request into
 * one shared coverage texture. Text passes through breakLines(), which fills lines_, then
 * layout(), which places a quad for each visible glyph, then drawLayout(), which emits them.
 * Clearing the full texture raises generation_, and a layout made under an older generation is set
 * again before use. lines_ and scratch_ are working state shared between calls, so a later measure
 * or layout can overwrite what an earlier one left.
 */
#include "platform/ui/font.h"

#include <cmath>
#include <cstdio>

#include "platform/log/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace sky {

namespace {
constexpr int kTextureWidth = 1024, kInitialHeight = 512, kMaxHeight = 4096;

// Decodes one UTF-8 sequence at text[i]; a broken byte reads as U+FFFD.
uint32_t nextCodepoint(std::string_view text, size_t& i) {
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow, and the mask below keeps its payload bits. E2 82
    // AC has two to follow: 0x2, then 0x82, then 0x20AC.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is read next as the start of a character. The
        // lead byte already was, so callers' loops still move on.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

// Baked sizes are rounded so that an animated scale does not bake every size in between.
int quantise(int px) {
    // Steps widen with size: 35 becomes 36, 70 becomes 72 and 130 becomes 128. Above 200 the
    // bitmap stays at 200 and layout() stretches it through its unit factor.
    if (px <= 24) return px;
    if (px <= 64) return (px + 1) / 2 * 2;
    if (px <= 128) return (px + 2) / 4 * 4;
    return std::min((px + 4) / 8 * 8, 200);
}
} // namespace

struct Font::Info {
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font(Ui& ui, Log& log) : ui_(ui), log_(log), info_(std::make_unique<Info>()) {
    // Coverage only: a quarter of the memory of white pixels with an alpha, here and in the driver.
    UiTexture& t = ui.addTexture(kTextureWidth, kInitialHeight, true);
    texture_ = t.id;
}

// Defined here, where Info is complete, because the unique_ptr has to delete it.
Font::~Font() = default;

bool Font::load(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        log_.error("UI: cannot open the font \"" + path + "\"; text draws as boxes");
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->info, bytes.data(), offset)) {
        log_.error("UI: \"" + path + "\" is not a TrueType font; text draws as boxes");
        return false;
    }
    data_ = std::move(bytes);
    kerns_.assign(static_cast<size_t>(kKernCount * kKernCount), kKernUnknown);
    // The font info points into the data; the vector's buffer moved with it.
    stbtt_InitFont(&info_->info, data_.data(), offset);
    stbtt_GetFontVMetrics(&info_->info, &info_->ascent, &info_->descent, &info_->lineGap);
    return true;
}

// stb's scale makes ascent minus descent equal px; the fallback values of 0.8 and -0.2 keep the
// same sum.
float Font::ascent(int px) const {
    if (!loaded()) return px * 0.8f;
    return info_->ascent * stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
}
float Font::descent(int px) const {
    if (!loaded()) return -px * 0.2f;
    return info_->descent * stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
}
float Font::kerning(uint32_t a, uint32_t b, int px) const {
    if (!loaded()) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
    // Unsigned subtraction wraps codes below 32 to huge values, so one comparison rejects both
    // ends of the range. For "AV" the indices are 33 and 54, giving entry 33 * 95 + 54 = 3189.
    const uint32_t ia = a - kKernFirst, ib = b - kKernFirst;
    if (ia >= kKernCount || ib >= kKernCount)
        return static_cast<float>(
                   stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(a), static_cast<int>(b))) *
               scale;
    // Stored unscaled, so one entry serves every pixel size.
    int16_t& k = kerns_[ia * kKernCount + ib];
    if (k == kKernUnknown)
        k = static_cast<int16_t>(
            stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(a), static_cast<int>(b)));
    return static_cast<float>(k) * scale;
}

// Destroys every cached Glyph, so pointers got from glyph() earlier must not be used after this.
// Layouts hold copies of the rectangles instead and notice the change by the generation.
void Font::clearCache() {
    ++generation_;
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    UiTexture* t = ui_.mutableTexture(texture_);
    std::fill(t->rgba.begin(), t->rgba.end(), uint8_t{0});
    ++t->revision;
}

// Packs bitmaps left to right on shelves as tall as their tallest entry, with a one-pixel margin
// around each. A 10 by 12 bitmap in an empty texture lands at (1, 1) and moves shelfX_ to 12 and
// shelfH_ to 14.
bool Font::pack(int w, int h, int& x, int& y) {
    UiTexture* t = ui_.mutableTexture(texture_);
    if (w + 2 > t->width) return false;
    if (shelfX_ + w + 2 > t->width) {
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    while (shelfY_ + h + 2 > t->height) {
        if (t->height >= kMaxHeight) return false;
        // Growing keeps every baked glyph where it is; only v coordinates change.
        t->height *= 2;
        // The width never changes, so the row stride holds and the new rows are simply appended as
        // zeros.
        t->rgba.resize(static_cast<size_t>(t->width) * t->height, 0);
        ++t->revision;
        // A row at 256 was v = 0.5 of 512 and is 0.25 of 1024, hence the factor of one half.
        ui_.rescaleV(texture_, 0.5f);
    }
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += w + 2;
    shelfH_ = std::max(shelfH_, h + 2);
    return true;
}

const Glyph* Font::glyph(uint32_t cp, int px) {
    // The low 16 bits hold the pixel size and the code point sits above them. Map elements do not
    // move on a rehash, so the returned pointer lasts until clearCache().
    uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    if (!loaded()) {
        g.advance = px * 0.5f;
        return &(glyphs_[key] = g);
    }
    float scale = stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->info, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = static_cast<float>(x0);
    g.yoff = static_cast<float>(y0);
    // A space has an empty box: it takes no room in the texture and is cached for its advance
    // alone.
    if (g.w > 0 && g.h > 0) {
        int x, y;
        if (!pack(g.w, g.h, x, y)) {
            // Full: start over; glyphs asked for later in this frame are baked again.
            clearCache();
            if (!pack(g.w, g.h, x, y)) {
                // Too big even for a cleared texture. Cached with no size, it still moves the pen
                // but draws nothing, and is not tried again until the next clear.
                g.w = g.h = 0;
                return &(glyphs_[key] = g);
            }
        }
        g.x = x;
        g.y = y;
        UiTexture* t = ui_.mutableTexture(texture_);
        std::vector<unsigned char> bitmap(static_cast<size_t>(g.w) * g.h);
        stbtt_MakeCodepointBitmap(&info_->info, bitmap.data(), g.w, g.h, g.w, scale, scale,
                                  static_cast<int>(cp));
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                t->rgba[static_cast<size_t>(y + row) * t->width + (x + col)] =
                    bitmap[static_cast<size_t>(row) * g.w + col];
            }
        ++t->revision;
    }
    return &(glyphs_[key] = g);
}

// Splits text into byte ranges in lines_, measuring in baked pixels and storing widths in local
// units. px must be above zero, since it divides.
void Font::breakLines(std::string_view text, float size, int px, float maxWidth) {
    lines_.clear();
    float unit = size / static_cast<float>(px);
    float maxPx = maxWidth > 0 ? maxWidth / unit : 0;
    size_t begin = 0;
    // Using <= gives empty text one empty line, and "a\n" two: bytes 0 to 1 and an empty one at 2.
    // The default next of size + 1 ends the loop.
    while (begin <= text.size()) {
        float width = 0, widthAtSpace = 0;
        size_t i = begin, lastSpace = std::string_view::npos;
        uint32_t prev = 0;
        size_t end = text.size(), next = text.size() + 1;
        while (i < text.size()) {
            size_t at = i;
            uint32_t cp = nextCodepoint(text, i);
            if (cp == '\n') {
                end = at;
                next = i;
                break;
            }
            const Glyph* g = glyph(cp, px);
            float w = width + (prev ? kerning(prev, cp, px) : 0) + g->advance;
            // Requiring at > begin leaves at least one character on each line, so a width narrower
            // than a glyph cannot loop forever. Spaces may run past the edge without causing a
            // break.
            if (maxPx > 0 && w > maxPx && cp != ' ' && at > begin) {
                if (lastSpace != std::string_view::npos) {
                    // The space at the break belongs to neither line, and the width goes back to
                    // what it was before that space.
                    end = lastSpace;
                    next = lastSpace + 1;
                    width = widthAtSpace;
                } else { // a word longer than the line breaks where it must
                    end = at;
                    next = at;
                }
                break;
            }
            if (cp == ' ') {
                lastSpace = at;
                widthAtSpace = width;
            }
            width = w;
            prev = cp;
        }
        lines_.push_back({begin, end, width * unit});
        begin = next;
    }
}

float Font::lastWidth() const {
    float w = 0;
    for (auto& l : lines_)
        w = std::max(w, l.width);
    return w;
}

float Font::measure(std::string_view text, float size, int px) {
    // A width limit of 0 turns wrapping off, so only newlines split the text.
    breakLines(text, size, px, 0);
    return lastWidth();
}

UiXform Font::pixelAligned(const UiXform& xfIn) {
    UiXform xf = xfIn;
    if (std::fabs(xf.ax.y) < 1e-6f && std::fabs(xf.ay.x) < 1e-6f) xf.origin = glm::round(xf.origin);
    return xf;
}

void Font::layout(TextLayout& out, std::string_view text, const TextStyle& st, int px) {
    const int align = static_cast<int>(st.alignment);
    // Colour is not compared because the quads carry none; drawLayout() receives it. The text
    // comes last, after the cheap number tests.
    if (out.font == this && out.generation == generation_ && out.pixels == px && out.size == st.size &&
        out.maxWidth == st.maxWidth && out.lineSpacing == st.lineSpacing && out.alignment == align &&
        out.text == text)
        return;
    // Baking a glyph can fill the texture and clear it, which moves the glyphs placed
    // before; a second pass then finds them all in the fresh texture.
    for (int pass = 0; pass < 2; ++pass) {
        const uint64_t gen = generation_;
        out.quads.clear();
        out.width = 0;
        out.lines = 0;
        if (!text.empty() && st.size > 0 && px > 0) {
            float unit = st.size / static_cast<float>(px);
            breakLines(text, st.size, px, st.maxWidth);
            float lineH = st.size * st.lineSpacing;
            // The last line adds only its size: three lines of size 10 at spacing 1.5 make 2 * 15
            // + 10 = 40. breakLines() leaves at least one line, so size() - 1 cannot wrap.
            float blockH = lineH * static_cast<float>(lines_.size() - 1) + st.size;
            // Relies on the order of TextAlignment, three columns to a row: MiddleRight is 5, so
            // column 2 and row 1.
            int col = align % 3, row = align / 3;
            // Local y runs up, so a block 40 high starts at 0 to hang below the origin, at 20 to
            // straddle it and at 40 to stand on it.
            float top = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;
            float asc = ascent(px) * unit;
            for (size_t li = 0; li < lines_.size(); ++li) {
                const Line& l = lines_[li];
                float x = col == 0 ? 0 : col == 1 ? -l.width * 0.5f : -l.width;
                float baseline = top - asc - lineH * static_cast<float>(li);
                uint32_t prev = 0;
                for (size_t i = l.begin; i < l.end;) {
                    uint32_t cp = nextCodepoint(text, i);
                    const Glyph* g = glyph(cp, px);
                    if (prev) x += kerning(prev, cp, px) * unit;
                    prev = cp;
                    if (g->w > 0) {
                        // yoff counts down from the baseline, so it is subtracted: -20 at a unit
                        // of 0.5 puts the top 10 above it.
                        float gx0 = x + g->xoff * unit, gy1 = baseline - g->yoff * unit;
                        out.quads.push_back(
                            {gx0, gy1 - g->h * unit, gx0 + g->w * unit, gy1, g->x, g->y, g->w, g->h});
                    } else if (!loaded() && cp != ' ') {
                        out.quads.push_back(
                            {x, baseline, x + g->advance * unit * 0.8f, baseline + asc * 0.8f, 0, 0, 0, 0});
                    }
                    x += g->advance * unit;
                }
            }
            out.width = lastWidth();
            out.lines = static_cast<int>(lines_.size());
        }
        if (gen == generation_) break;
    }
    out.font = this;
    out.generation = generation_;
    out.text.assign(text);
    out.size = st.size;
    out.maxWidth = st.maxWidth;
    out.lineSpacing = st.lineSpacing;
    out.alignment = align;
    out.pixels = px;
    ++out.revision;
}

void Font::drawLayout(Ui& ui, const UiXform& xf, const TextLayout& lay, Vec2 offset, Color color) {
    if (lay.quads.empty()) return;
    const UiTexture* tex = ui_.mutableTexture(texture_);
    // Layouts keep glyph positions in pixels and are divided by the present texture size, so
    // growth alone does not force a new layout.
    const float invW = 1.f / static_cast<float>(tex->width), invH = 1.f / static_cast<float>(tex->height);
    for (const TextLayout::Quad& q : lay.quads) {
        const float x0 = q.x0 + offset.x, y0 = q.y0 + offset.y, x1 = q.x1 + offset.x, y1 = q.y1 + offset.y;
        if (q.gw > 0)
            emitRect(ui, xf, x0, y0, x1, y1, texture_, Vec2(q.gx * invW, q.gy * invH),
                     Vec2((q.gx + q.gw) * invW, (q.gy + q.gh) * invH), color);
        else
            emitRect(ui, xf, x0, y0, x1, y1, Ui::kAtlasTexture, ui.sprite("white").uv0,
                     ui.sprite("white").uv1, color);
    }
}

void Font::draw(Ui& ui, const UiXform& xfIn, std::string_view text, const TextStyle& st, Vec2 offset) {
    if (text.empty() || st.size <= 0) return;
    UiXform xf = pixelAligned(xfIn);
    int px = textPixels(xf, st.size);
    if (px <= 0) return;
    // Drawing the same text and style again reuses scratch_; a different text replaces it.
    layout(scratch_, text, st, px);
    drawLayout(ui, xf, scratch_, offset, st.color);
}

int textPixels(const UiXform& xf, float size) {
    float px = size * xf.scaleY();
    // Text under one pixel high yields 0, which draw() takes as nothing to draw.
    if (px < 1) return 0;
    return quantise(static_cast<int>(std::lround(px)));
}

} // namespace sky
