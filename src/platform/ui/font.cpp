// SPDX-License-Identifier: MIT
#include "platform/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/log/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace sky {

namespace {
// Lays text out as quads over a texture into which glyphs are baked on demand. draw() picks a
// pixel size and layout() fills a TextLayout: layoutPlain() takes simple ASCII, while other text
// goes through setParagraphs(), pieces() and shape() to HarfBuzz, then visualOrder(). glyph()
// rasterises with stb_truetype and pack() finds the room; drawLayout() turns the stored texel
// boxes into texture coordinates. generation_ ties the caches together: clearCache() raises it on
// emptying the texture, which marks finished layouts and kept glyph pointers as stale.
constexpr int kTextureWidth = 1024, kInitialHeight = 512, kMaxHeight = 4096;
constexpr uint16_t kNoFace = 0xFFFF; // no font at all: placeholder boxes
// Checked between texts, where the whole word cache is dropped at once, so a single long text may
// take it past this number.
constexpr size_t kMaxWords = 8192;

// Decodes one UTF-8 sequence at text[i]; a broken byte reads as U+FFFD.
uint32_t nextCodepoint(std::string_view text, size_t& i) {
    // The caller ensures i < text.size(). At least this byte is consumed, so a loop over broken
    // text still ends.
    auto b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow: 0xE2 gives 2. A continuation byte in the lead
    // place (0x80 to 0xBF) gives -1.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For E2 82 AC: 0xE2 & 0x0F is 2, the next byte makes
    // it 0x82, and the last one 0x20AC, the euro sign.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: it may start a character of its own, and the next
        // call reads it as such.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

// Characters that can start right-to-left text: Hebrew, Arabic and their neighbours, the
// presentation forms, and the explicit marks. Text without any is all left to right and
// skips the bidirectional pass.
bool rightToLeftish(uint32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
           (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x10800 && cp <= 0x10FFF) ||
           (cp >= 0x1E800 && cp <= 0x1EFFF) || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// Baked sizes are rounded so that an animated scale does not bake every size in between.
int quantise(int px) {
    // Exact up to 24, then steps of 2, 4 and 8: 33 gives 34, 67 gives 68, 133 gives 136. From 200
    // up the baked size stays 200 and the layout stretches the quads instead.
    if (px <= 24) return px;
    if (px <= 64) return (px + 1) / 2 * 2;
    if (px <= 128) return (px + 2) / 4 * 4;
    return std::min((px + 4) / 8 * 8, 200);
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // An unreadable file and an empty one look the same to the caller, which takes no bytes as
    // failure.
    if (!f) return bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return bytes;
}

// The file fontconfig picks for a pattern, and whether it has character `cp` (0: any).
std::string fontconfigFile(const std::string& pattern, uint32_t cp) {
    if (!FcInit()) return {};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return {};
    FcCharSet* want = nullptr;
    // The wanted character steers the match towards fonts that have it, but does not bind it:
    // fontconfig returns its nearest font either way, hence the check of `covers` below.
    if (cp) {
        want = FcCharSetCreate();
        FcCharSetAddChar(want, cp);
        FcPatternAddCharSet(pat, FC_CHARSET, want);
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        const bool covers = !cp || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                    FcCharSetHasChar(has, cp));
        // The file name belongs to `match`, so it is copied into `path` before the pattern is
        // destroyed.
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    if (want) FcCharSetDestroy(want);
    FcPatternDestroy(pat);
    return path;
}

// Breaks the pieces [first, last) of one paragraph into lines at most maxPx wide (0: no
// limit) at the last space before the overflow (a word longer than a line stands alone),
// each line without its trailing spaces, which are not drawn. The shaper's layout and the
// plain-text shortcut must break alike, so both come here.
template <class Pieces, class Lines>
void breakLines(const Pieces& pieces, size_t first, size_t last, float maxPx, Lines& lines) {
    auto endLine = [&](size_t from, size_t to) {
        // Takes the spaces off before the widths are added, so right-aligned and centred lines are
        // placed by their visible text. A line of spaces alone ends up empty, with width 0.
        while (to > from && pieces[to - 1].space)
            --to;
        float w = 0;
        for (size_t k = from; k < to; ++k)
            w += pieces[k].width;
        lines.push_back({from, to, w});
    };
    size_t lineStart = first;
    float width = 0;
    for (size_t i = first; i < last;) {
        const auto& piece = pieces[i];
        // A space never starts a new line; it may hang over the edge. The test i > lineStart lets
        // each line take at least one piece, without which a word wider than maxPx would loop for
        // ever.
        if (maxPx > 0 && !piece.space && width + piece.width > maxPx && i > lineStart) {
            size_t cut = i;
            // Neighbouring pieces need not have a space between them, since a change of direction
            // also splits text, so the cut goes back to just after the last space. With widths 30,
            // 5 (space) and 30 and a limit of 60, the third piece reaches 65: the first line keeps
            // piece 0 at width 30 and the second starts at piece 2.
            while (cut > lineStart && !pieces[cut - 1].space)
                --cut;
            // No space in this line: break right before the piece that overflows. The cut is then
            // still past lineStart, so the loop moves on.
            if (cut == lineStart) cut = i;
            endLine(lineStart, cut);
            lineStart = i = cut;
            width = 0;
            continue;
        }
        width += piece.width;
        ++i;
    }
    endLine(lineStart, last);
}
} // namespace

// One font file used by two libraries: stb_truetype for metrics and bitmaps, HarfBuzz for shaping.
// Both read `data` in place, so it must not be changed or resized once addFace() has set them up.
struct Font::Face {
    std::string path;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    // Members are destroyed after this body, so the bytes outlive the HarfBuzz objects reading
    // them. The pointers are still null when addFace() gives a file up early.
    ~Face() {
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

// Printable ASCII, ' ' to '~'.
constexpr int kPlainFirst = 0x20, kPlainCount = 0x7F - 0x20;
// Two marks at the far end of the range, away from real kerning values: a pair not yet shaped, and
// a pair that only the full shaper may set.
constexpr int32_t kKernUnknown = INT32_MIN, kKernUnsafe = INT32_MIN + 1;

// What layoutPlain() knows of the main face, faces_[0]. load() drops it, since glyph numbers and
// advances mean nothing in another font.
struct Font::Plain {
    // Each character's glyph and advance, as the shaper gives them alone, and whether the
    // shortcut may set it: no substitution and no positioning by context touches its glyph.
    std::array<uint32_t, kPlainCount> glyph{};
    // In font units, so one table serves every pixel size.
    std::array<int32_t, kPlainCount> advance{};
    std::array<bool, kPlainCount> ok{};
    // What the shaper adds to the first of a pair's advance; worked out as pairs come.
    std::vector<int32_t> kern = std::vector<int32_t>(kPlainCount * kPlainCount, kKernUnknown);
    // The baked glyph of each character, per pixel size, as of a glyph texture generation.
    struct Size {
        uint64_t generation = 0;
        // These point into glyphs_, which clearCache() empties, so they hold only while
        // `generation` equals the font's.
        std::array<const Glyph*, kPlainCount> glyphs{};
    };
    // Indexed by the pixel size itself.
    std::vector<Size> sizes;
    // Scratch of a layout: each character's advance with its kerning, and the pieces.
    std::vector<int32_t> advances;
    struct Piece {
        size_t begin, end;
        bool space;
        // In pixels; -1 marks the end of a paragraph rather than a piece of text.
        float width;
    };
    std::vector<Piece> pieces;
};

Font::Font(Ui& ui, Log& log) : ui_(ui), log_(log) {
    // Coverage only: a quarter of the memory of white pixels with an alpha, here and in the driver.
    UiTexture& t = ui.addTexture(kTextureWidth, kInitialHeight, true);
    texture_ = t.id;
}

Font::~Font() {
    // The buffer is made on first use, so a font that shaped nothing has none.
    if (hb_) hb_buffer_destroy(hb_);
}

// Returns the face's index, or -1 with faces_ unchanged. A path already loaded gives its old
// index, so many characters can share one fallback face. Fallback lookups pass logFailure as
// false, because the main font still draws something.
int Font::addFace(const std::string& path, bool logFailure) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->path == path) return static_cast<int>(i);
    auto face = std::make_unique<Face>();
    face->path = path;
    face->data = readFile(path);
    if (face->data.empty()) {
        if (logFailure) log_.error("UI: cannot open the font \"" + path + "\"; text draws as boxes");
        return -1;
    }
    // A file may be a collection of fonts; its first one is taken here and again by
    // hb_face_create(), so that a glyph number means the same to both libraries.
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        if (logFailure) log_.error("UI: \"" + path + "\" is not a TrueType font; text draws as boxes");
        return -1;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // HarfBuzz reads the same bytes; the face keeps them for as long as it lives.
    face->blob =
        hb_blob_create(reinterpret_cast<const char*>(face->data.data()),
                       static_cast<unsigned>(face->data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->face = hb_face_create(face->blob, 0);
    face->font = hb_font_create(face->face);
    const int upem = static_cast<int>(hb_face_get_upem(face->face));
    hb_font_set_scale(face->font, upem, upem); // positions in font units, as stb's metrics
    faces_.push_back(std::move(face));
    return static_cast<int>(faces_.size() - 1);
}

// Shaped words, fallback choices, scales and baked glyphs all carry face indices or depend on
// them, so they go together with the faces. On failure no face is left, and text is set as
// placeholder boxes until a later load succeeds.
bool Font::load(const std::string& path) {
    faces_.clear();
    scalePixels_ = -1;
    figures_.fill(nullptr);
    fallbackFor_.clear();
    words_.clear();
    figures_.fill(nullptr);
    plain_.reset();
    clearCache();
    return addFace(path, true) == 0;
}

bool Font::loadFamily(const std::string& pattern, const std::string& fallbackPath) {
    // The match may be another family than the one asked for, or a file that stb_truetype cannot
    // read; load() decides, and when it refuses, the given path is tried.
    const std::string found = fontconfigFile(pattern, 0);
    if (!found.empty()) {
        if (load(found)) return true;
        log_.warning("UI: fontconfig named \"" + found + "\" for \"" + pattern + "\"; trying " +
                     fallbackPath);
    }
    return load(fallbackPath);
}

// In the order of their indices: the main font first, then fallbacks as characters called for
// them.
std::vector<std::string> Font::facePaths() const {
    std::vector<std::string> out;
    for (auto& f : faces_)
        out.push_back(f->path);
    return out;
}

// Pixels per font unit for a face. Without a face, a thousand units make the full size, so the
// placeholder advance of 500 at 20 pixels is 10 pixels.
float Font::scale(uint16_t face, int px) const {
    if (face == kNoFace || face >= faces_.size()) return static_cast<float>(px) / 1000.f;
    if (px == scalePixels_ && face < scales_.size()) return scales_[face];
    return stbtt_ScaleForPixelHeight(&faces_[face]->info, static_cast<float>(px));
}

void Font::useScales(int px) {
    // The count is compared as well, since a fallback face may have joined at an unchanged pixel
    // size.
    if (px == scalePixels_ && scales_.size() == faces_.size()) return;
    scalePixels_ = -1; // while they are worked out, scale() asks the font
    scales_.resize(faces_.size());
    for (size_t i = 0; i < faces_.size(); ++i)
        scales_[i] = scale(static_cast<uint16_t>(i), px);
    scalePixels_ = px;
}

float Font::ascent(int px) const {
    if (!loaded()) return px * 0.8f;
    return faces_[0]->ascent * scale(0, px);
}
// Negative, being below the baseline. Without a font, this and ascent() share the size as 0.2 and
// 0.8.
float Font::descent(int px) const {
    if (!loaded()) return -px * 0.2f;
    return faces_[0]->descent * scale(0, px);
}

// Glyph pointers handed out before this call must not be used after it; the raised generation is
// how their holders notice. The texture keeps the height it has grown to.
void Font::clearCache() {
    ++generation_;
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    UiTexture* t = ui_.mutableTexture(texture_);
    // pack() relies on blank borders between glyphs, so remains of the old ones must not stay in
    // the texture.
    std::fill(t->rgba.begin(), t->rgba.end(), uint8_t{0});
    ++t->revision;
}

// Fills the texture in shelves from left to right and top to bottom. Each glyph takes a pixel of
// border on every side, so that sampling at its edge does not pick up a neighbour. On an empty
// texture a 10 by 12 glyph lands at (1, 1), the next one starts from x 12, and the shelf is 14
// high.
bool Font::pack(int w, int h, int& x, int& y) {
    UiTexture* t = ui_.mutableTexture(texture_);
    if (w + 2 > t->width) return false;
    // The shelf is full: the next begins below the tallest glyph of this one.
    if (shelfX_ + w + 2 > t->width) {
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    // Doubles from 512 up to 4096 and then gives up; glyph() answers the failure by starting the
    // texture over.
    while (shelfY_ + h + 2 > t->height) {
        if (t->height >= kMaxHeight) return false;
        // Growing keeps every baked glyph where it is; only v coordinates change.
        t->height *= 2;
        // The width stays the same, so the old rows keep their offsets and the new ones are added
        // at the bottom.
        t->rgba.resize(static_cast<size_t>(t->width) * t->height, 0);
        ++t->revision;
        // v is the row divided by the height: row 256 was 0.5 of 512 and is 0.25 of 1024.
        ui_.rescaleV(texture_, 0.5f);
    }
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += w + 2;
    shelfH_ = std::max(shelfH_, h + 2);
    return true;
}

const Glyph* Font::glyph(uint16_t face, uint32_t index, int px) {
    // The face sits in bits 48 to 63, the glyph number in 16 to 47 and the pixel size in 0 to 15,
    // so the three cannot run into one another.
    const uint64_t key = (static_cast<uint64_t>(face) << 48) |
                         (static_cast<uint64_t>(index & 0xFFFFFFFF) << 16) | (px & 0xFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    if (face == kNoFace || face >= faces_.size()) return &(glyphs_[key] = g);
    const stbtt_fontinfo& info = faces_[face]->info;
    const float s = scale(face, px);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, static_cast<int>(index), s, s, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = static_cast<float>(x0);
    g.yoff = static_cast<float>(y0);
    // A blank glyph, such as a space, needs no room in the texture; its zero size tells the layout
    // to draw nothing.
    if (g.w > 0 && g.h > 0) {
        int x, y;
        if (!pack(g.w, g.h, x, y)) {
            // Full: start over; glyphs asked for later in this frame are baked again.
            clearCache();
            // Too big even for the emptied texture: it is kept with no size, so it is skipped
            // rather than clearing the texture again at each use.
            if (!pack(g.w, g.h, x, y)) {
                g.w = g.h = 0;
                return &(glyphs_[key] = g);
            }
        }
        g.x = x;
        g.y = y;
        UiTexture* t = ui_.mutableTexture(texture_);
        std::vector<unsigned char> bitmap(static_cast<size_t>(g.w) * g.h);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), g.w, g.h, g.w, s, s, static_cast<int>(index));
        // Copied pixel by pixel because the rows of the texture are longer than those of the
        // bitmap.
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col)
                t->rgba[static_cast<size_t>(y + row) * t->width + (x + col)] =
                    bitmap[static_cast<size_t>(row) * g.w + col];
        ++t->revision;
    }
    return &(glyphs_[key] = g);
}

// Needs a loaded main font, which shapeInto() checks. Control characters stay with the main face,
// so they cause no search for a fallback.
uint16_t Font::faceFor(uint32_t cp) {
    hb_codepoint_t g;
    if (cp < 0x20 || hb_font_get_nominal_glyph(faces_[0]->font, cp, &g)) return 0;
    // Failures are remembered too, as face 0, so fontconfig is asked only once about a character
    // that no font has.
    if (auto it = fallbackFor_.find(cp); it != fallbackFor_.end()) return it->second;
    uint16_t face = 0;
    const std::string path = fontconfigFile("sans-serif", cp);
    if (!path.empty()) {
        const int i = addFace(path, false);
        // Index 0 is the main face, already known to lack the character, and -1 is a file that
        // could not be used. HarfBuzz is asked again because it does the shaping.
        if (i > 0 && hb_font_get_nominal_glyph(faces_[static_cast<size_t>(i)]->font, cp, &g))
            face = static_cast<uint16_t>(i);
    }
    fallbackFor_[cp] = face;
    return face;
}

void Font::shapeRun(const std::u32string& text, bool rtl, std::vector<Shaped>& out) {
    // Runs of the characters each face draws, shaped face by face; a right-to-left word's
    // runs are laid out from its end.
    runEnds_.clear();
    for (size_t start = 0; start < text.size();) {
        const uint16_t face = faceFor(text[start]);
        size_t end = start + 1;
        // Run ends are kept rather than shaped at once, since right-to-left text needs them
        // backwards: ends {3, 5} are the runs [0, 3) and [3, 5), and the second is then laid out
        // first.
        while (end < text.size() && faceFor(text[end]) == face)
            ++end;
        runEnds_.push_back(end);
        start = end;
    }
    if (!hb_) hb_ = hb_buffer_create();
    for (size_t k = 0; k < runEnds_.size(); ++k) {
        const size_t r = rtl ? runEnds_.size() - 1 - k : k;
        const size_t start = r == 0 ? 0 : runEnds_[r - 1], end = runEnds_[r];
        const uint16_t face = faceFor(text[start]);
        hb_buffer_clear_contents(hb_);
        // The whole word is handed over with only a part marked for shaping, so that HarfBuzz sees
        // the neighbours across the cut; the joining of Arabic letters depends on them.
        hb_buffer_add_utf32(hb_, reinterpret_cast<const uint32_t*>(text.data()),
                            static_cast<int>(text.size()), static_cast<unsigned>(start),
                            static_cast<int>(end - start));
        // Clearing the buffer also resets its direction, so it is set for each run. The guess
        // after it fills in only what is still unset, here the script and the language.
        hb_buffer_set_direction(hb_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(hb_);
        hb_shape(faces_[face]->font, hb_, nullptr, 0);
        unsigned n = 0;
        // After shaping, `codepoint` holds a glyph number of this face and no longer a character.
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hb_, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb_, &n);
        for (unsigned i = 0; i < n; ++i)
            out.push_back({info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset, face});
    }
}

void Font::shapeInto(std::string_view word, bool rtl, std::vector<Shaped>& out) {
    // Without a font each character becomes one entry marked kNoFace, which layout() draws as a
    // box.
    if (!loaded()) {
        for (size_t i = 0; i < word.size();)
            out.push_back({nextCodepoint(word, i), 500, 0, 0, kNoFace});
        return;
    }
    wordCps_.clear();
    for (size_t i = 0; i < word.size();)
        wordCps_.push_back(nextCodepoint(word, i));
    shapeRun(wordCps_, rtl, out);
}

const std::vector<Font::Shaped>& Font::cachedShape(std::string_view word, bool rtl) {
    // The direction is part of the key, because the same characters shape differently each way.
    // The member string keeps its room between calls.
    wordKey_.assign(1, rtl ? 'r' : 'l');
    wordKey_.append(word);
    if (auto it = words_.find(wordKey_); it != words_.end()) return it->second;
    std::vector<Shaped>& out = words_[wordKey_];
    shapeInto(word, rtl, out);
    return out;
}

const std::vector<Font::Shaped>& Font::shape(std::string_view word, bool rtl) {
    // Words are kept once shaped; numbers ("2:59", "78 m") change every second and are
    // shaped afresh into scratch that keeps its room, so a running HUD allocates nothing.
    const bool digits = std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return cachedShape(word, rtl);
    // Vectors are handed out in order of use and taken back when setParagraphs() sets the count to
    // 0, so a result holds until the next text.
    if (shapedUsed_ == shapedScratch_.size()) shapedScratch_.emplace_back();
    std::vector<Shaped>& out = shapedScratch_[shapedUsed_++];
    out.clear();
    // Figures and their signs do not join or kern in the fonts we use: each is its own
    // shape, looked up, which keeps a ticking countdown as cheap as it was.
    const bool plain = !rtl && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.' || c == ',' || c == '-' ||
               c == '+' || c == '%' || c == '[' || c == ']' || c == '(' || c == ')';
    });
    // "2:59" is put together from four cached shapes; a word such as "Lv3" has a digit but also
    // letters, and is shaped whole.
    if (plain) {
        for (char c : word) {
            // The characters let through above are all ASCII, so the mask changes none of them.
            // The pointers lead into words_ and must be reset whenever it is cleared.
            auto& one = figures_[static_cast<unsigned char>(c) & 0x7F];
            if (!one) one = &cachedShape(std::string_view(&c, 1), false);
            out.insert(out.end(), one->begin(), one->end());
        }
    } else {
        shapeInto(word, rtl, out);
    }
    return out;
}

void Font::preparePlain() {
    plain_ = std::make_unique<Plain>();
    Plain& p = *plain_;
    if (!loaded()) return;
    hb_face_t* face = faces_[0]->face;
    hb_font_t* font = faces_[0]->font;
    // The lookups the shaper applies to left-to-right Latin and common text. A lookup
    // without context (a ligature, a single substitution, pair kerning) shows itself when
    // a character is shaped alone or in a pair, which every character and pair is before
    // the shortcut sets it; one that looks at plain characters around its glyphs could
    // act on longer runs, so the glyphs it changes are left to the shaper. (Lookups whose
    // context is only other characters, such as accents after an "i", cannot act on
    // plain text.)
    hb_set_t* gsub = hb_set_create();
    hb_set_t* gpos = hb_set_create();
    // Both scripts are covered because text of figures or signs alone has no Latin letter from
    // which to guess the script.
    for (hb_script_t script : {HB_SCRIPT_LATIN, HB_SCRIPT_COMMON}) {
        hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
        props.direction = HB_DIRECTION_LTR;
        props.script = script;
        props.language = hb_language_get_default();
        hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &props, nullptr, 0, nullptr);
        hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GSUB, gsub);
        hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GPOS, gpos);
        hb_shape_plan_destroy(plan);
    }
    // Glyph numbers rather than characters, since that is what the lookups are written in.
    hb_set_t* ascii = hb_set_create();
    for (int c = kPlainFirst; c < kPlainFirst + kPlainCount; ++c) {
        hb_codepoint_t g;
        if (hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>(c), &g)) hb_set_add(ascii, g);
    }
    auto reaches = [&](hb_set_t* context) {
        // Works on a copy: the context set itself is still needed for the union into `touched`.
        hb_set_t* both = hb_set_copy(context);
        hb_set_intersect(both, ascii);
        const bool plain = !hb_set_is_empty(both);
        hb_set_destroy(both);
        return plain;
    };
    hb_set_t* touched = hb_set_create();
    hb_set_t* before = hb_set_create();
    hb_set_t* input = hb_set_create();
    hb_set_t* after = hb_set_create();
    for (auto [table, lookups] : {std::pair{HB_OT_TAG_GSUB, gsub}, std::pair{HB_OT_TAG_GPOS, gpos}}) {
        hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups, &lookup)) {
            for (hb_set_t* set : {before, input, after})
                hb_set_clear(set);
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, before, input, after, nullptr);
            const bool context = !hb_set_is_empty(before) || !hb_set_is_empty(after);
            const bool plainContext =
                (hb_set_is_empty(before) || reaches(before)) && (hb_set_is_empty(after) || reaches(after));
            // A lookup with glyphs on both sides must be reachable on both to act. One that needs
            // a plain glyph before and an accent after is passed over.
            if (context && plainContext) {
                hb_set_union(touched, before);
                hb_set_union(touched, input);
                hb_set_union(touched, after);
            }
        }
    }
    if (!hb_) hb_ = hb_buffer_create();
    for (int i = 0; i < kPlainCount; ++i) {
        const char c = static_cast<char>(kPlainFirst + i);
        hb_codepoint_t g;
        // Skipped characters keep `ok` false, and any text with one of them goes to the shaper
        // whole.
        if (!hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>(c), &g) || hb_set_has(touched, g))
            continue;
        hb_buffer_clear_contents(hb_);
        hb_buffer_add_utf8(hb_, &c, 1, 0, 1);
        hb_buffer_set_direction(hb_, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(hb_);
        hb_shape(font, hb_, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hb_, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb_, &n);
        // Exactly one glyph, the character's own, unmoved: only then does an advance describe all
        // the shaper does with it.
        if (n != 1 || info[0].codepoint != g || pos[0].x_offset != 0 || pos[0].y_offset != 0) continue;
        p.glyph[static_cast<size_t>(i)] = g;
        p.advance[static_cast<size_t>(i)] = pos[0].x_advance;
        p.ok[static_cast<size_t>(i)] = true;
    }
    for (hb_set_t* set : {gsub, gpos, ascii, touched, before, input, after})
        hb_set_destroy(set);
}

// Gives the kerning of a pair, shaping it the first time. Both characters must have passed the
// `ok` test, which also keeps the indices in range. The table has 95 entries a row: "AV" is at 33
// * 95 + 54 = 3189. False means that the pair needs the shaper.
bool Font::plainKern(unsigned char a, unsigned char b, int32_t& kern) {
    Plain& p = *plain_;
    const size_t ia = a - kPlainFirst, ib = b - kPlainFirst;
    int32_t& k = p.kern[ia * kPlainCount + ib];
    if (k == kKernUnknown) {
        // The pair as the shaper sets it: the same two glyphs, the second unmoved.
        const char pair[2] = {static_cast<char>(a), static_cast<char>(b)};
        hb_buffer_clear_contents(hb_);
        hb_buffer_add_utf8(hb_, pair, 2, 0, 2);
        hb_buffer_set_direction(hb_, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(hb_);
        hb_shape(faces_[0]->font, hb_, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hb_, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb_, &n);
        // A ligature gives one glyph instead of two, and other rules may move the second one; such
        // pairs cannot be told by a single number.
        const bool same = n == 2 && info[0].codepoint == p.glyph[ia] && info[1].codepoint == p.glyph[ib] &&
                          pos[0].x_offset == 0 && pos[0].y_offset == 0 && pos[1].x_offset == 0 &&
                          pos[1].y_offset == 0 && pos[1].x_advance == p.advance[ib];
        // An "A" of advance 1300 alone and 1200 before "V" gives -100.
        k = same ? pos[0].x_advance - p.advance[ia] : kKernUnsafe;
    }
    kern = k;
    return k != kKernUnsafe;
}

// Sets text straight from the tables. It returns false only before `out` is touched, so layout()
// can then take the full path from the start.
bool Font::layoutPlain(TextLayout& out, std::string_view text, const TextStyle& st, int px) {
    if (!plainShortcut_ || !loaded()) return false;
    if (!plain_) preparePlain();
    Plain& p = *plain_;
    // Each character's advance, kerned with the next of its piece as the shaper would:
    // words and runs of spaces are shaped apart, and a number's figures and signs one by
    // one (see shape()).
    p.advances.resize(text.size());
    p.pieces.clear();
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            p.pieces.push_back({i, i, false, -1}); // a paragraph's end
            ++i;
            continue;
        }
        const bool space = c == ' ';
        size_t j = i;
        bool digits = false, figures = true;
        while (j < text.size() && text[j] != '\n' && (text[j] == ' ') == space) {
            const unsigned char d = static_cast<unsigned char>(text[j]);
            // One unsuitable character turns the whole text away, line breaks and spaces aside
            // only if they pass here or above.
            if (d < kPlainFirst || d >= kPlainFirst + kPlainCount || !p.ok[d - kPlainFirst]) return false;
            digits = digits || (d >= '0' && d <= '9');
            figures = figures && ((d >= '0' && d <= '9') || std::strchr(":/.,-+%[]()", d));
            ++j;
        }
        // shape() joins such numbers from single characters, without kerning, so they must not be
        // kerned here either.
        const bool kerned = !(digits && figures);
        for (size_t k = i; k < j; ++k) {
            int32_t a = p.advance[static_cast<unsigned char>(text[k]) - kPlainFirst], kern = 0;
            // The last character of a piece has no partner: kerning does not cross from a word
            // into a space, just as the shaper is given them apart.
            if (kerned && k + 1 < j &&
                !plainKern(static_cast<unsigned char>(text[k]), static_cast<unsigned char>(text[k + 1]),
                           kern))
                return false;
            p.advances[k] = a + kern;
        }
        p.pieces.push_back({i, j, space, 0});
        i = j;
    }
    useScales(px);
    const float s0 = scale(0, px);
    // Adds up the widths now that the whole text is accepted; the test for 0 passes by the
    // paragraph marks with their -1.
    for (Plain::Piece& piece : p.pieces)
        if (piece.width == 0)
            for (size_t k = piece.begin; k < piece.end; ++k)
                piece.width += static_cast<float>(p.advances[k]) * s0;
    // Lines as setParagraphs() breaks them.
    const float unit = st.size / static_cast<float>(px);
    const float maxPx = st.maxWidth > 0 ? st.maxWidth / unit : 0;
    lines_.clear();
    // `<=` gives a text that ends in a line break its last, empty line: "a\n" has two pieces, and
    // the round at first == 2 adds it.
    for (size_t first = 0; first <= p.pieces.size();) {
        size_t last = first;
        while (last < p.pieces.size() && p.pieces[last].width >= 0)
            ++last;
        if (first == last) {
            lines_.push_back({first, last, 0});
        } else {
            breakLines(p.pieces, first, last, maxPx, lines_);
        }
        first = last + 1;
    }
    if (p.sizes.size() <= static_cast<size_t>(px)) p.sizes.resize(static_cast<size_t>(px) + 1);
    Plain::Size& size = p.sizes[static_cast<size_t>(px)];
    const int align = static_cast<int>(st.alignment);
    for (int pass = 0; pass < 2; ++pass) {
        const uint64_t gen = generation_;
        // Pointers from an earlier generation lead into a glyph map that has since been emptied,
        // so they are forgotten before this pass reads them.
        if (size.generation != gen) {
            size.glyphs.fill(nullptr);
            size.generation = gen;
        }
        out.quads.clear();
        out.width = 0;
        const float lineH = st.size * st.lineSpacing;
        // Line spacing counts between lines only: three lines of size 20 at spacing 1.2 are 2 * 24
        // + 20 = 68 high.
        const float blockH = lineH * static_cast<float>(lines_.size() - 1) + st.size;
        // The alignment value is column plus three times row: 5 is column 2, row 1, right-aligned
        // and centred in height.
        const int col = align % 3, row = align / 3;
        // y runs upwards here: a block 68 high has its top at 0, 34 or 68, and so hangs below the
        // origin, straddles it or stands on it.
        const float top = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;
        const float asc = ascent(px) * unit;
        const float s = s0 * unit;
        for (size_t li = 0; li < lines_.size(); ++li) {
            const Line& l = lines_[li];
            const float lineW = l.width * unit;
            out.width = std::max(out.width, lineW);
            float x = col == 0 ? 0 : col == 1 ? -lineW * 0.5f : -lineW;
            const float baseline = top - asc - lineH * static_cast<float>(li);
            for (size_t k = l.first; k < l.last; ++k) {
                const Plain::Piece& piece = p.pieces[k];
                for (size_t i = piece.begin; i < piece.end; ++i) {
                    if (!piece.space) {
                        const size_t c = static_cast<unsigned char>(text[i]) - kPlainFirst;
                        const Glyph*& g = size.glyphs[c];
                        if (!g) g = glyph(0, p.glyph[c], px);
                        if (g->w > 0) {
                            const float gx0 = x + g->xoff * unit;
                            // The glyph's offset counts downwards from the baseline, so it is
                            // subtracted.
                            const float gy1 = baseline - g->yoff * unit;
                            out.quads.push_back(
                                {gx0, gy1 - g->h * unit, gx0 + g->w * unit, gy1, g->x, g->y, g->w, g->h});
                        }
                    }
                    x += static_cast<float>(p.advances[i]) * s;
                }
            }
        }
        out.lines = static_cast<int>(lines_.size());
        if (gen == generation_) break;
    }
    ++plainLayouts_;
    return true;
}

void Font::pieces(std::string_view text, int px) {
    // Levels: all 0 for text with nothing right to left in it, else FriBiDi's for the
    // paragraph, per character.
    std::u32string& cps = cps_;
    std::vector<size_t>& at = at_; // byte offset of each character
    cps.clear();
    at.clear();
    bool bidi = false;
    for (size_t i = 0; i < text.size();) {
        at.push_back(i);
        const uint32_t cp = nextCodepoint(text, i);
        bidi = bidi || rightToLeftish(cp);
        cps.push_back(cp);
    }
    // One entry past the last character, so that at[j] is also valid as the end of the final
    // piece.
    at.push_back(text.size());
    std::vector<FriBidiLevel>& levels = levels_;
    levels.assign(cps.size(), 0);
    if (bidi && !cps.empty()) {
        const auto* str = reinterpret_cast<const FriBidiChar*>(cps.data());
        const auto len = static_cast<FriBidiStrIndex>(cps.size());
        std::vector<FriBidiCharType> types(cps.size());
        std::vector<FriBidiBracketType> brackets(cps.size());
        fribidi_get_bidi_types(str, len, types.data());
        fribidi_get_bracket_types(str, len, types.data(), brackets.data());
        // Leaves the base direction to FriBidi, which takes it from the first strongly directed
        // character.
        FriBidiParType base = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()))
            std::fill(levels.begin(), levels.end(), 0);
    }
    // Splits wherever space turns to text or the level changes, so each piece has one direction
    // and breakLines() can tell spaces from words.
    for (size_t i = 0; i < cps.size();) {
        const bool space = cps[i] == ' ';
        const int level = levels[i];
        size_t j = i + 1;
        while (j < cps.size() && (cps[j] == ' ') == space && levels[j] == level)
            ++j;
        Piece p;
        p.begin = at[i];
        p.end = at[j];
        p.level = level;
        p.space = space;
        // Odd levels run right to left. The piece keeps a pointer to the shape, not a copy, which
        // is why the word cache is cleared only between texts.
        p.glyphs = &shape(text.substr(p.begin, p.end - p.begin), level % 2 == 1);
        useScales(px); // a fallback face may have come with the word
        for (const Shaped& g : *p.glyphs)
            p.width += static_cast<float>(g.advance) * scale(g.face, px);
        pieces_.push_back(p);
        i = j;
    }
}

void Font::setParagraphs(std::string_view text, int px, float maxPx) {
    pieces_.clear();
    lines_.clear();
    // Hands the scratch shapes back for reuse. The pieces that pointed to them were dropped just
    // above.
    shapedUsed_ = 0;
    useScales(px);
    // Words shaped now stay put: the pieces point at them until the next text.
    if (words_.size() >= kMaxWords) {
        words_.clear();
        figures_.fill(nullptr); // they point into the words
    }
    size_t begin = 0;
    // `<=` makes an empty text, or one ending in a line break, yield an empty line; after the last
    // paragraph begin is size + 1 and the loop ends.
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        const size_t first = pieces_.size();
        pieces(text.substr(begin, end - begin), px);
        const size_t last = pieces_.size();
        // breakLines() is not needed for an empty paragraph, which still takes up a line.
        if (first == last) {
            lines_.push_back({first, last, 0});
        } else {
            breakLines(pieces_, first, last, maxPx, lines_);
        }
        begin = end + 1;
    }
}

// Width of the widest line, without wrapping, in the units of `size`: 120 pixels measured at 24
// are 150 at size 30.
float Font::measure(std::string_view text, float size, int px) {
    if (px <= 0) return 0;
    setParagraphs(text, px, 0);
    float w = 0;
    for (auto& l : lines_)
        w = std::max(w, l.width);
    return w * size / static_cast<float>(px);
}

void Font::visualOrder(const Line& l, std::vector<size_t>& order) const {
    // The line's pieces from left to right: runs of higher levels turned round, highest
    // first (the reordering of the bidirectional algorithm).
    order.clear();
    // With no odd level minOdd stays at 1000, the loop below does not run, and left-to-right lines
    // keep their order.
    int maxLevel = 0, minOdd = 1000;
    for (size_t k = l.first; k < l.last; ++k) {
        order.push_back(k);
        maxLevel = std::max(maxLevel, pieces_[k].level);
        if (pieces_[k].level % 2) minOdd = std::min(minOdd, pieces_[k].level);
    }
    // Levels 1, 2, 2, 1 first turn the middle pair round, giving 0, 2, 1, 3, and then the whole
    // line, giving 3, 1, 2, 0: the inner pieces read left to right again.
    for (int lv = maxLevel; lv >= minOdd && lv > 0; --lv)
        for (size_t a = 0; a < order.size();) {
            if (pieces_[order[a]].level < lv) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < order.size() && pieces_[order[b]].level >= lv)
                ++b;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(a),
                         order.begin() + static_cast<std::ptrdiff_t>(b));
            a = b;
        }
}

// Takes the first line only, unwrapped, and leaves out the spaces. The shapes are copied, so the
// result outlives the next text.
std::vector<Font::Shaped> Font::visualLine(std::string_view text, int px) {
    std::vector<Shaped> out;
    setParagraphs(text, px, 0);
    if (lines_.empty()) return out;
    std::vector<size_t> order;
    visualOrder(lines_[0], order);
    for (size_t k : order)
        if (!pieces_[k].space) out.insert(out.end(), pieces_[k].glyphs->begin(), pieces_[k].glyphs->end());
    return out;
}

UiXform Font::pixelAligned(const UiXform& xfIn) {
    UiXform xf = xfIn;
    // Whole pixels keep the baked bitmaps sharp. Turned or skewed text is resampled anyway, and
    // rounding would only make it jerk as it moves.
    if (std::fabs(xf.ax.y) < 1e-6f && std::fabs(xf.ay.x) < 1e-6f) xf.origin = glm::round(xf.origin);
    return xf;
}

void Font::layout(TextLayout& out, std::string_view text, const TextStyle& st, int px) {
    const int align = static_cast<int>(st.alignment);
    // Nothing that shapes the quads has changed and the texture has not been cleared since, so the
    // old layout stands. Colour is not compared because it is applied only when drawing.
    if (out.font == this && out.generation == generation_ && out.pixels == px && out.size == st.size &&
        out.maxWidth == st.maxWidth && out.lineSpacing == st.lineSpacing && out.alignment == align &&
        out.text == text)
        return;
    // Baking a glyph can fill the texture and clear it, which moves the glyphs placed
    // before; a second pass then finds them all in the fresh texture.
    std::vector<size_t>& order = order_;
    const bool plain = !text.empty() && st.size > 0 && px > 0 && layoutPlain(out, text, st, px);
    for (int pass = 0; pass < 2 && !plain; ++pass) {
        const uint64_t gen = generation_;
        out.quads.clear();
        out.width = 0;
        out.lines = 0;
        if (!text.empty() && st.size > 0 && px > 0) {
            const float unit = st.size / static_cast<float>(px);
            // Run again in a second pass too; the word cache makes that cheap.
            setParagraphs(text, px, st.maxWidth > 0 ? st.maxWidth / unit : 0);
            const float lineH = st.size * st.lineSpacing;
            const float blockH = lineH * static_cast<float>(lines_.size() - 1) + st.size;
            const int col = align % 3, row = align / 3;
            const float top = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;
            const float asc = ascent(px) * unit;
            for (size_t li = 0; li < lines_.size(); ++li) {
                const Line& l = lines_[li];
                const float lineW = l.width * unit;
                out.width = std::max(out.width, lineW);
                float x = col == 0 ? 0 : col == 1 ? -lineW * 0.5f : -lineW;
                const float baseline = top - asc - lineH * static_cast<float>(li);
                visualOrder(l, order);
                for (size_t k : order) {
                    const Piece& p = pieces_[k];
                    for (const Shaped& sg : *p.glyphs) {
                        const float s = scale(sg.face, px) * unit;
                        // Glyph sizes of 0 mark a placeholder box for drawLayout(). It covers 0.8
                        // of the advance, which leaves a gap between boxes: 8 of 10 pixels at size
                        // 20.
                        if (sg.face == kNoFace) {
                            if (!p.space)
                                out.quads.push_back({x, baseline, x + sg.advance * s * 0.8f,
                                                     baseline + asc * 0.8f, 0, 0, 0, 0});
                        } else if (!p.space) {
                            const Glyph* g = glyph(sg.face, sg.glyph, px);
                            if (g->w > 0) {
                                const float gx0 = x + sg.xOffset * s + g->xoff * unit;
                                const float gy1 = baseline + sg.yOffset * s - g->yoff * unit;
                                out.quads.push_back(
                                    {gx0, gy1 - g->h * unit, gx0 + g->w * unit, gy1, g->x, g->y, g->w, g->h});
                            }
                        }
                        x += sg.advance * s;
                    }
                }
            }
            out.lines = static_cast<int>(lines_.size());
        }
        if (gen == generation_) break;
    }
    out.font = this;
    // Recorded even for empty text, so the next identical call returns early.
    out.generation = generation_;
    out.text.assign(text);
    out.size = st.size;
    out.maxWidth = st.maxWidth;
    out.lineSpacing = st.lineSpacing;
    out.alignment = align;
    out.pixels = px;
    // Lets a holder of the layout see that its quads were rebuilt.
    ++out.revision;
}

void Font::drawLayout(Ui& ui, const UiXform& xf, const TextLayout& lay, Vec2 offset, Color color) {
    if (lay.quads.empty()) return;
    const UiTexture* tex = ui_.mutableTexture(texture_);
    // Layouts store texels and are divided by the present size here, so a kept layout stays right
    // after the texture has grown.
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
    // scratch_ remembers one text: drawing the same one twice running, as a shadow and its face
    // would be, lays it out once.
    layout(scratch_, text, st, px);
    drawLayout(ui, xf, scratch_, offset, st.color);
}

// Baked pixel size for a text size under a transform, 0 when it would be under one pixel and is
// not worth drawing. Size 30 at a scale of 1.1 is 33 pixels and is baked at 34.
int textPixels(const UiXform& xf, float size) {
    float px = size * xf.scaleY();
    if (px < 1) return 0;
    return quantise(static_cast<int>(std::lround(px)));
}

} // namespace sky
