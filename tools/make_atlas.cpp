// SPDX-License-Identifier: MIT
// Draws the game's HUD sprites procedurally (signed distance shapes, anti-aliased) and
// packs them into one atlas: OUT/atlas.png and OUT/atlas.json (names to pixel rectangles
// and 9-slice borders). Most icons are white so that the toolkit's colour tints them;
// coins, stars and hearts carry their own colours.
//
//   make_atlas OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// A point or an offset in pixels. Pixel rows are stored from the top down, so y grows downwards
// and a negative y offset, as in the icon shapes below, means up.
struct V2 {
    float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
float len(V2 a) {
    return std::sqrt(dot(a, a));
}
// Because y grows downwards, a positive angle turns clockwise on screen: (1, 0) turned by 90 gives
// (0, 1), which points down.
V2 rot(V2 p, float deg) {
    float r = deg * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Straight colour, not multiplied by alpha. Channels are meant to lie in 0 to 1; main clamps them
// when it turns them into bytes.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};
// Does not clamp t, so the caller keeps it within 0 to 1, as vertical() does.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- signed distances, in pixels, negative inside ----
using Sdf = std::function<float(V2)>;

Sdf circle(V2 c, float r) {
    return [=](V2 p) { return len(p - c) - r; };
}
// `half` is the full half size with the rounding included: the radius is first taken off the
// rectangle and then added back around it. With centre 48, half 46 and radius 26, the point (94,
// 48) gives d = (26, -20), so 26 + 0 - 26 = 0, exactly on the edge. The radius should not exceed
// the smaller half size.
Sdf box(V2 c, V2 half, float radius) {
    return [=](V2 p) {
        V2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
        V2 o{std::max(d.x, 0.f), std::max(d.y, 0.f)};
        // The first term measures the distance outside the reduced rectangle and is zero within
        // it; the second is negative within it and zero elsewhere. Together they give one
        // continuous distance on both sides.
        return len(o) + std::min(std::max(d.x, d.y), 0.f) - radius;
    };
}
// A line with round ends, r being half its thickness. The two ends must differ, since the squared
// length of the line is a divisor.
Sdf segment(V2 a, V2 b, float r) {
    return [=](V2 p) {
        V2 pa = p - a, ba = b - a;
        // The position of the nearest point along the line, 0 at a and 1 at b. The clamp holds it
        // at an end for points beyond the line, which is what makes the caps round.
        float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.f, 1.f);
        return len(pa - ba * h) - r;
    };
}
// Takes the corners in either winding, closes the outline itself and copes with concave shapes
// such as the star and the arrow. It needs at least one corner, and neighbouring corners must
// differ because the squared edge length is a divisor.
Sdf polygon(std::vector<V2> v) {
    return [v](V2 p) {
        float d = dot(p - v[0], p - v[0]);
        float s = 1;
        // j trails i by one and starts at the last corner, so the first round handles the closing
        // edge.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            V2 e = v[j] - v[i], w = p - v[i];
            // The shortest offset from the edge to p. Squared lengths are compared in the loop, so
            // one square root at the end is enough.
            V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.f, 1.f);
            d = std::min(d, dot(b, b));
            // Crossing test for the sign: an edge that spans p's height and passes on one given
            // side of p flips s, and an odd number of flips means inside. One comparison includes
            // equality and the other does not, so a corner level with p is not counted for both of
            // its edges when the outline passes through that height, and a horizontal edge never
            // flips.
            bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// The nearer shape wins. The sign is exact, but where shapes overlap the value can understate the
// depth, so shrinking a union with grow() may cut more near the joins than a true inset would.
Sdf unite(Sdf a, Sdf b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
// Inside the result means inside a and outside b, so b's distance is negated before taking the
// larger.
Sdf subtract(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), b(p)); };
}
// A band centred on a's outline and twice halfWidth thick: ring(circle(c, 118), 4) covers radii
// 114 to 122.
Sdf ring(Sdf a, float halfWidth) {
    return [=](V2 p) { return std::fabs(a(p)) - halfWidth; };
}
// A positive `by` moves the outline outwards and rounds convex corners on the way; a negative one
// moves it inwards. Fills that leave a rim use the negative form.
Sdf grow(Sdf a, float by) {
    return [=](V2 p) { return a(p) - by; };
}
// Moving the shape by `by` means sampling it at the point moved back by the same amount, hence the
// minus.
Sdf shift(Sdf a, V2 by) {
    return [=](V2 p) { return a(p - by); };
}
// Corners alternate between the outer and the inner radius, beginning at -90 degrees, which is
// straight up here. Five points make ten corners 36 degrees apart.
Sdf star(V2 c, float outer, float inner, int points = 5) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        float ang = (-90.f + i * 180.f / points) * 3.14159265f / 180.f;
        float r = i % 2 ? inner : outer;
        v.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
    }
    return polygon(v);
}

// ---- one sprite's pixels ----
struct Image {
    // Pixels lie row by row from the top, so (x, y) is at y * w + x. A new image is fully
    // transparent, and the blend in fill() then ignores its starting colour.
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), Rgba{1, 1, 1, 0}) {}

    // Paints `shape` in `colour` over what is there; `soft` widens the edge (shadows).
    void fill(const Sdf& shape, const std::function<Rgba(V2)>& colour, float soft = 1) {
        // Visits the whole image and asks the shape at each pixel, so shapes may reach beyond the
        // image and are simply cut off there.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sample at the pixel's centre, so that an edge on a whole coordinate falls
                // between two pixels.
                V2 p{x + 0.5f, y + 0.5f};
                // Coverage falls from 1 to 0 across a band `soft` pixels wide centred on the
                // outline. With soft at 1, distances of -0.5, 0 and 0.5 give 1, 0.5 and 0. `soft`
                // is a divisor and must be above zero.
                float cov = std::clamp(0.5f - shape(p) / soft, 0.f, 1.f);
                if (cov <= 0) continue;
                Rgba c = colour(p);
                float a = c.a * cov;
                Rgba& d = px[static_cast<size_t>(y * w + x)];
                // Source-over blending with straight alpha, so the colours are weighted by alpha
                // and divided by the sum. White at half coverage over black at 0.45 gives alpha
                // 0.5 + 0.45 * 0.5 = 0.725 and a grey of 0.5 / 0.725, about 0.69. Alpha can grow
                // or stay this way but not shrink.
                float outA = a + d.a * (1 - a);
                // A fully transparent colour over an empty pixel would otherwise divide by zero
                // below.
                if (outA <= 0) continue;
                d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
                d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
                d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
                d.a = outA;
            }
    }
    void fill(const Sdf& shape, Rgba c, float soft = 1) {
        fill(
            shape, [c](V2) { return c; }, soft);
    }
    // A soft dark shadow under a white icon, so it reads on light and dark ground alike.
    void shadow(const Sdf& shape, float size) {
        // Everything scales with the icon: at 96 pixels the shape grows by 1.92, moves down by
        // 2.88 and fades over 4.8. Call this before painting the icon itself, since later fills go
        // on top.
        fill(shift(grow(shape, size * 0.02f), {0, size * 0.03f}), Rgba{0, 0, 0, 0.45f}, size * 0.05f);
    }
};

// A picture and its place. The drawing code sets the name, image and border; x and y stay 0 until
// main packs the atlas. The name becomes a JSON key and is written without escaping, so it must
// hold no quotes or backslashes.
struct Entry {
    std::string name;
    Image img;
    int border[4] = {0, 0, 0, 0}; // left, top, right, bottom
    int x = 0, y = 0;
};

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.f, 0.78f, 0.18f, 1};
const Rgba kGoldDark{0.72f, 0.45f, 0.05f, 1};

// y0 and y1 are rows of the image, not fractions of the shape, and must differ. Above y0 the
// colour stays `top` and below y1 it stays `bottom`.
std::function<Rgba(V2)> vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](V2 p) { return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.f, 1.f)); };
}

// An icon drawn white with its shadow in a square of `s` pixels.
Image icon(int s, const std::function<Sdf(float s, V2 c)>& shape) {
    Image im(s, s);
    float fs = static_cast<float>(s);
    // The shape gets the size and the centre and states its measures as fractions of s, so the
    // same drawing works at 48, 64 or 96 pixels.
    Sdf sh = shape(fs, {fs / 2, fs / 2});
    im.shadow(sh, fs);
    im.fill(sh, kWhite);
    return im;
}

// The corners are fractions of s around c, from -0.30 at the tail to 0.34 at the tip, so the arrow
// reaches a little further ahead of c than behind it.
Sdf arrow(float s, V2 c, float deg) {
    // Pointing right, then turned.
    std::vector<V2> v = {{-0.30f, -0.11f}, {0.02f, -0.11f}, {0.02f, -0.28f}, {0.34f, 0},
                         {0.02f, 0.28f},   {0.02f, 0.11f},  {-0.30f, 0.11f}};
    // Scale and turn about the origin first, then move to c; adding c earlier would swing the
    // arrow around the image's corner.
    for (auto& p : v)
        p = c + rot(p * s, deg);
    return polygon(v);
}

// The atlas's pictures in the order they are packed.
struct Sheet {
    std::vector<Entry> out;
    // Uses one border width for all four sides; 0 marks a picture that is not sliced, and main
    // then leaves the border out of the JSON. The order of calls decides the place among pictures
    // of equal height.
    void add(std::string name, Image im, int border = 0) {
        Entry e{std::move(name), std::move(im)};
        for (int& b : e.border)
            b = border;
        out.push_back(std::move(e));
    }
};

constexpr int S = 96; // icon size

// Sliced surfaces: panels, buttons, bars, the map frame and the on-screen controls.
void drawSurfaces(Sheet& sheet) {
    { // white pixel block: a few texels so filtering stays inside
        Image im(4, 4);
        for (auto& p : im.px)
            p = kWhite;
        sheet.add("white", std::move(im));
    }
    { // placeholder: magenta and black checks
        Image im(32, 32);
        // Checks of 8 pixels, so four by four of them. Pixel (9, 0) gives 1 + 0, which is odd, and
        // comes out magenta.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                im.px[static_cast<size_t>(y * 32 + x)] =
                    ((x / 8 + y / 8) % 2) ? Rgba{1, 0, 1, 1} : Rgba{0.1f, 0, 0.1f, 1};
        sheet.add("missing", std::move(im));
    }
    { // panel: rounded, white with a slightly darker rim (tinted by the toolkit)
        Image im(96, 96);
        // Spans 2 to 94, leaving 2 pixels clear all round. The rounding ends 2 + 26 = 28 pixels
        // in, inside the border of 32, so stretching the middle does not distort the corners.
        Sdf b = box({48, 48}, {46, 46}, 26);
        im.fill(b, Rgba{0.78f, 0.8f, 0.84f, 1});
        // Inset by 4, so the darker fill below stays visible as a rim 4 pixels wide.
        im.fill(grow(b, -4), vertical(kWhite, Rgba{0.93f, 0.94f, 0.96f, 1}, 4, 92));
        sheet.add("panel", std::move(im), 32);
    }
    { // dark translucent panel for HUD backdrops
        Image im(96, 96);
        Sdf b = box({48, 48}, {46, 46}, 26);
        im.fill(b, Rgba{1, 1, 1, 0.85f});
        // This lies over the light layer rather than replacing it, so the alphas combine: 0.72 +
        // 0.85 * 0.28 is about 0.96. Changing either layer changes how much of the game shows
        // through.
        im.fill(grow(b, -3), Rgba{0.07f, 0.1f, 0.16f, 0.72f});
        sheet.add("panel_dark", std::move(im), 32);
    }
    { // button: raised, rounded
        Image im(96, 96);
        // Set 2 pixels above the middle to leave room below: the body ends at 88 and its shadow, 3
        // lower and softened, still fits in 96.
        Sdf b = box({48, 46}, {45, 42}, 24);
        im.fill(shift(b, {0, 3}), Rgba{0, 0, 0, 0.35f}, 2);
        im.fill(b, Rgba{0.55f, 0.58f, 0.64f, 1});
        im.fill(grow(b, -3), vertical(kWhite, Rgba{0.8f, 0.82f, 0.86f, 1}, 6, 86));
        // A gloss over the upper part. The intersection keeps it 7 pixels inside the outline,
        // whatever the highlight box covers.
        im.fill(intersect(grow(b, -7), box({48, 20}, {40, 14}, 10)), Rgba{1, 1, 1, 0.35f});
        sheet.add("button", std::move(im), 32);
    }
    { // round button
        Image im(128, 128);
        Sdf c = circle({64, 62}, 58);
        im.fill(shift(c, {0, 3}), Rgba{0, 0, 0, 0.35f}, 2);
        im.fill(c, Rgba{0.55f, 0.58f, 0.64f, 1});
        im.fill(grow(c, -4), vertical(kWhite, Rgba{0.8f, 0.82f, 0.86f, 1}, 8, 118));
        im.fill(intersect(grow(c, -9), circle({64, 20}, 46)), Rgba{1, 1, 1, 0.3f});
        sheet.add("button_round", std::move(im));
    }
    { // bar: rounded track and fill, sliced
        Image im(64, 32);
        // The radius equals half the height, so the ends are half circles.
        im.fill(box({32, 16}, {31, 15}, 15), kWhite);
        // A border of 15 leaves a middle of 34 by 2 pixels to stretch. The track below has the
        // same size, outline and border, so the two line up when drawn at the same rectangle.
        sheet.add("bar", std::move(im), 15);
        Image bg(64, 32);
        Sdf b = box({32, 16}, {31, 15}, 15);
        bg.fill(b, Rgba{1, 1, 1, 0.9f});
        bg.fill(grow(b, -3), Rgba{0.08f, 0.1f, 0.14f, 0.8f});
        sheet.add("bar_bg", std::move(bg), 15);
    }
    { // map frame: a thick rounded ring, sliced
        Image im(96, 96);
        Sdf b = box({48, 48}, {46, 46}, 20);
        // Nested fills, each further in than the last, leave bands: 3 pixels dark, 6 white, then
        // dark again from 9 inwards. The loop below sets alpha directly because fill() cannot
        // lower it; it opens everything more than 11.5 pixels deep, with a hard edge.
        im.fill(b, Rgba{0.15f, 0.18f, 0.24f, 1});
        im.fill(grow(b, -3), kWhite);
        im.fill(grow(b, -9), Rgba{0.15f, 0.18f, 0.24f, 1});
        im.fill(grow(b, -11), Rgba{1, 1, 1, 0});
        // cut the middle open
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                if (b({x + 0.5f, y + 0.5f}) < -11.5f) im.px[static_cast<size_t>(y * 96 + x)].a = 0;
        sheet.add("map_frame", std::move(im), 28);
    }
    { // stick base: a dark translucent disc, a white ring and four chevrons
        Image im(256, 256);
        V2 c{128, 128};
        im.fill(circle(c, 124), Rgba{0.05f, 0.07f, 0.12f, 0.45f});
        im.fill(ring(circle(c, 118), 4), Rgba{1, 1, 1, 0.9f});
        im.fill(ring(circle(c, 74), 1.5f), Rgba{1, 1, 1, 0.35f});
        // Each marker points outwards from radius 90 to 108, between the faint inner ring and the
        // bright outer one. Step 0 points up and the next ones follow clockwise.
        for (int i = 0; i < 4; ++i) {
            std::vector<V2> v = {{0, -108}, {14, -90}, {-14, -90}};
            for (auto& p : v)
                p = c + rot(p, i * 90.f);
            im.fill(polygon(v), Rgba{1, 1, 1, 0.85f});
        }
        sheet.add("stick_base", std::move(im));
    }
    { // stick knob
        Image im(128, 128);
        V2 c{64, 62};
        // The knob sits 2 pixels above the middle so that this shadow fits: 62 + 56 + 4, plus half
        // the soft edge, ends at 123.5 of 128.
        im.fill(shift(circle(c, 56), {0, 4}), Rgba{0, 0, 0, 0.4f}, 3);
        im.fill(circle(c, 56), Rgba{0.6f, 0.63f, 0.7f, 1});
        im.fill(circle(c, 52), vertical(kWhite, Rgba{0.78f, 0.8f, 0.85f, 1}, 10, 114));
        im.fill(ring(circle(c, 30), 2), Rgba{0.6f, 0.63f, 0.7f, 0.6f});
        sheet.add("stick_knob", std::move(im));
    }
    { // axis pad: a dark pill
        Image im(128, 64);
        Sdf b = box({64, 32}, {62, 30}, 30);
        im.fill(b, Rgba{1, 1, 1, 0.85f});
        im.fill(grow(b, -3), Rgba{0.05f, 0.07f, 0.12f, 0.55f});
        sheet.add("pad", std::move(im), 30);
    }
}

// The icons of the menus and result screens.
void drawScreenIcons(Sheet& sheet) {
    sheet.add("pause", icon(S, [](float s, V2 c) {
                  return unite(box({c.x - s * 0.14f, c.y}, {s * 0.08f, s * 0.3f}, s * 0.03f),
                               box({c.x + s * 0.14f, c.y}, {s * 0.08f, s * 0.3f}, s * 0.03f));
              }));
    sheet.add("play", icon(S, [](float s, V2 c) {
                  // The sharp triangle is grown so that its corners come out rounded.
                  return grow(polygon({{c.x - s * 0.2f, c.y - s * 0.3f},
                                       {c.x + s * 0.3f, c.y},
                                       {c.x - s * 0.2f, c.y + s * 0.3f}}),
                              s * 0.03f);
              }));
    sheet.add("next", icon(S, [](float s, V2 c) {
                  // The first tip reaches 0.02 s right of the centre and the second triangle
                  // starts 0.02 s left of it, so the two overlap and read as one shape.
                  Sdf t1 = polygon({{c.x - s * 0.32f, c.y - s * 0.26f},
                                    {c.x + s * 0.02f, c.y},
                                    {c.x - s * 0.32f, c.y + s * 0.26f}});
                  Sdf t2 = polygon({{c.x - s * 0.02f, c.y - s * 0.26f},
                                    {c.x + s * 0.32f, c.y},
                                    {c.x - s * 0.02f, c.y + s * 0.26f}});
                  return grow(unite(t1, t2), s * 0.02f);
              }));
    sheet.add("replay", icon(S, [](float s, V2 c) {
                  Sdf arc = ring(circle(c, s * 0.27f), s * 0.065f);
                  // open the ring at the top right, where the arrow head sits
                  Sdf gap = polygon({c, {c.x + s * 0.5f, c.y - s * 0.5f}, {c.x + s * 0.05f, c.y - s * 0.6f}});
                  // The back of the head is centred 0.27 s above the middle, the ring's own
                  // radius, so the head sits squarely on the band.
                  Sdf head = polygon({{c.x + s * 0.02f, c.y - s * 0.44f},
                                      {c.x + s * 0.24f, c.y - s * 0.27f},
                                      {c.x + s * 0.02f, c.y - s * 0.1f}});
                  // Cut the gap before adding the head; the other way round the gap would slice
                  // the head too.
                  return unite(subtract(arc, gap), head);
              }));
    sheet.add("home", icon(S, [](float s, V2 c) {
                  Sdf roof = polygon({{c.x, c.y - s * 0.36f},
                                      {c.x + s * 0.38f, c.y - s * 0.02f},
                                      {c.x - s * 0.38f, c.y - s * 0.02f}});
                  Sdf body = box({c.x, c.y + s * 0.14f}, {s * 0.25f, s * 0.2f}, s * 0.03f);
                  Sdf door = box({c.x, c.y + s * 0.22f}, {s * 0.07f, s * 0.12f}, s * 0.02f);
                  return subtract(unite(grow(roof, s * 0.02f), body), door);
              }));
    {
        Image im(S, S);
        // The centre is a little low because the top point reaches the full 0.44 of the size while
        // the lower points end about 0.36 below the centre.
        Sdf st = star({S / 2.f, S * 0.53f}, S * 0.44f, S * 0.19f);
        // The offsets add up: growing this by 0.02 again gives back the plain star for the dark
        // rim, and the bright face, at -0.015 more, lies 0.035 of the size inside it, about 3.4
        // pixels.
        Sdf rounded = grow(st, -S * 0.02f);
        im.shadow(rounded, S);
        im.fill(grow(rounded, S * 0.02f), kGoldDark);
        im.fill(grow(rounded, -S * 0.015f), vertical(Rgba{1, 0.9f, 0.35f, 1}, kGold, S * 0.1f, S * 0.9f));
        sheet.add("star", std::move(im));
        // Built on the same inset outline as the full star, so one can replace the other without a
        // visible shift.
        Image em(S, S);
        em.fill(grow(rounded, S * 0.02f), Rgba{0.2f, 0.22f, 0.28f, 0.8f});
        em.fill(ring(rounded, S * 0.025f), Rgba{1, 1, 1, 0.9f});
        sheet.add("star_empty", std::move(em));
    }
    sheet.add("lock", icon(S, [](float s, V2 c) {
                  Sdf body = box({c.x, c.y + s * 0.12f}, {s * 0.27f, s * 0.21f}, s * 0.05f);
                  // Keeps the part of the ring above the centre line. The legs carry on from its
                  // widest points, 0.16 s either side, down into the body, whose top is 0.09 s
                  // above the centre.
                  Sdf shackle = intersect(ring(circle({c.x, c.y - s * 0.1f}, s * 0.16f), s * 0.055f),
                                          box({c.x, c.y - s * 0.2f}, {s * 0.3f, s * 0.2f}, 0));
                  Sdf legs = unite(box({c.x - s * 0.16f, c.y - s * 0.05f}, {s * 0.055f, s * 0.07f}, 0),
                                   box({c.x + s * 0.16f, c.y - s * 0.05f}, {s * 0.055f, s * 0.07f}, 0));
                  Sdf hole = unite(circle({c.x, c.y + s * 0.08f}, s * 0.055f),
                                   box({c.x, c.y + s * 0.16f}, {s * 0.025f, s * 0.07f}, 0));
                  return subtract(unite(unite(body, shackle), legs), hole);
              }));
    {
        Image im(S, S);
        // Painted by hand rather than through icon(), which fills in plain white; the shadow still
        // has to come first.
        float s = S;
        V2 c{s / 2, s / 2};
        Sdf heart = unite(unite(circle({c.x - s * 0.15f, c.y - s * 0.08f}, s * 0.19f),
                                circle({c.x + s * 0.15f, c.y - s * 0.08f}, s * 0.19f)),
                          polygon({{c.x - s * 0.325f, c.y - s * 0.02f},
                                   {c.x + s * 0.325f, c.y - s * 0.02f},
                                   {c.x, c.y + s * 0.36f}}));
        im.shadow(heart, s);
        im.fill(grow(heart, s * 0.015f), Rgba{0.55f, 0.05f, 0.1f, 1});
        // The rim shape is 0.015 s larger than the heart and this one 0.015 s smaller, which
        // leaves a dark edge of about 2.9 pixels.
        im.fill(grow(heart, -s * 0.015f),
                vertical(Rgba{1, 0.35f, 0.4f, 1}, Rgba{0.85f, 0.1f, 0.18f, 1}, s * 0.1f, s * 0.85f));
        im.fill(circle({c.x - s * 0.17f, c.y - s * 0.13f}, s * 0.06f), Rgba{1, 1, 1, 0.55f}, 2);
        sheet.add("heart", std::move(im));
    }
    sheet.add("clock", icon(S, [](float s, V2 c) {
                  // The hands point up and right, both starting at the centre, so their round ends
                  // merge into one hub.
                  Sdf face = ring(circle(c, s * 0.33f), s * 0.05f);
                  Sdf hands = unite(segment(c, {c.x, c.y - s * 0.21f}, s * 0.04f),
                                    segment(c, {c.x + s * 0.15f, c.y}, s * 0.04f));
                  return unite(face, hands);
              }));
    {
        Image im(S, S);
        float s = S;
        V2 c{s / 2, s / 2};
        im.shadow(circle(c, s * 0.4f), s);
        // The dark disc reaches 0.42 s and the face over it 0.38 s, so a rim of about 3.8 pixels
        // shows.
        im.fill(circle(c, s * 0.42f), kGoldDark);
        im.fill(circle(c, s * 0.38f), vertical(Rgba{1, 0.92f, 0.45f, 1}, kGold, s * 0.1f, s * 0.9f));
        im.fill(ring(circle(c, s * 0.28f), s * 0.025f), Rgba{0.8f, 0.55f, 0.1f, 0.9f});
        im.fill(star(c, s * 0.17f, s * 0.075f), Rgba{0.85f, 0.58f, 0.1f, 1});
        // The highlight is clipped to a circle slightly smaller than the face, so it cannot spill
        // over the rim.
        im.fill(intersect(circle(c, s * 0.36f), circle({c.x - s * 0.12f, c.y - s * 0.2f}, s * 0.16f)),
                Rgba{1, 1, 1, 0.35f});
        sheet.add("coin", std::move(im));
    }
}

// The icons of the flight controls and the settings' steppers.
void drawControlIcons(Sheet& sheet) {
    // The order has to match i * 90 degrees clockwise from right: 0 right, 90 down, 180 left, 270
    // up.
    const char* arrowNames[4] = {"arrow_right", "arrow_down", "arrow_left", "arrow_up"};
    for (int i = 0; i < 4; ++i)
        sheet.add(arrowNames[i], icon(S, [i](float s, V2 c) { return arrow(s, c, i * 90.f); }));
    sheet.add("Steer", icon(S, [](float s, V2 c) {
                  Sdf rim = ring(circle(c, s * 0.34f), s * 0.06f);
                  Sdf hub = circle(c, s * 0.09f);
                  // The spokes end 0.32 s out, inside the rim's band of 0.28 to 0.40 s, so they
                  // join it without a gap.
                  Sdf spokes = unite(segment({c.x - s * 0.32f, c.y - s * 0.02f},
                                             {c.x + s * 0.32f, c.y - s * 0.02f}, s * 0.045f),
                                     segment(c, {c.x, c.y + s * 0.32f}, s * 0.045f));
                  return unite(unite(rim, hub), spokes);
              }));
    sheet.add("LR", icon(S, [](float s, V2 c) {
                  // arrow() gets its own smaller size and centre. The tails end 0.014 s either
                  // side of the middle, which keeps a narrow gap between the arrows.
                  Sdf l = arrow(s * 0.62f, {c.x - s * 0.2f, c.y}, 180);
                  Sdf r = arrow(s * 0.62f, {c.x + s * 0.2f, c.y}, 0);
                  return unite(l, r);
              }));
    sheet.add("lift", icon(S, [](float s, V2 c) {
                  // a beam widening downwards under an upward arrow
                  Sdf beam = subtract(polygon({{c.x - s * 0.12f, c.y - s * 0.05f},
                                               {c.x + s * 0.12f, c.y - s * 0.05f},
                                               {c.x + s * 0.34f, c.y + s * 0.38f},
                                               {c.x - s * 0.34f, c.y + s * 0.38f}}),
                                      polygon({{c.x - s * 0.06f, c.y + s * 0.02f},
                                               {c.x + s * 0.06f, c.y + s * 0.02f},
                                               {c.x + s * 0.24f, c.y + s * 0.33f},
                                               {c.x - s * 0.24f, c.y + s * 0.33f}}));
                  Sdf up = arrow(s * 0.72f, {c.x, c.y - s * 0.02f}, -90);
                  return unite(beam, up);
              }));
    sheet.add(
        "close", icon(S, [](float s, V2 c) {
            return unite(
                segment({c.x - s * 0.24f, c.y - s * 0.24f}, {c.x + s * 0.24f, c.y + s * 0.24f}, s * 0.07f),
                segment({c.x + s * 0.24f, c.y - s * 0.24f}, {c.x - s * 0.24f, c.y + s * 0.24f}, s * 0.07f));
        }));
    sheet.add(
        "check", icon(S, [](float s, V2 c) {
            // Both strokes share the lower point, and their round caps merge there into a smooth
            // elbow.
            return unite(
                segment({c.x - s * 0.27f, c.y + s * 0.02f}, {c.x - s * 0.08f, c.y + s * 0.22f}, s * 0.07f),
                segment({c.x - s * 0.08f, c.y + s * 0.22f}, {c.x + s * 0.28f, c.y - s * 0.22f}, s * 0.07f));
        }));
    sheet.add("plus", icon(S, [](float s, V2 c) {
                  return unite(box(c, {s * 0.3f, s * 0.075f}, s * 0.03f),
                               box(c, {s * 0.075f, s * 0.3f}, s * 0.03f));
              }));
    sheet.add("minus", icon(S, [](float s, V2 c) { return box(c, {s * 0.3f, s * 0.075f}, s * 0.03f); }));
    sheet.add("rotate_left", icon(S, [](float s, V2 c) {
                  Sdf arc = intersect(ring(circle(c, s * 0.26f), s * 0.06f),
                                      box({c.x, c.y + s * 0.1f}, {s * 0.4f, s * 0.32f}, 0));
                  // Centred 0.26 s to the left, the ring's radius, so the head sits on the band.
                  Sdf head = polygon({{c.x - s * 0.42f, c.y + s * 0.0f},
                                      {c.x - s * 0.1f, c.y + s * 0.0f},
                                      {c.x - s * 0.26f, c.y - s * 0.22f}});
                  return unite(arc, head);
              }));
    sheet.add("rotate_right", icon(S, [](float s, V2 c) {
                  Sdf arc = intersect(ring(circle(c, s * 0.26f), s * 0.06f),
                                      box({c.x, c.y + s * 0.1f}, {s * 0.4f, s * 0.32f}, 0));
                  // The mirror image of rotate_left: the arc is symmetric, so only the signs of
                  // the head's x values differ. Change both together.
                  Sdf head = polygon({{c.x + s * 0.1f, c.y + s * 0.0f},
                                      {c.x + s * 0.42f, c.y + s * 0.0f},
                                      {c.x + s * 0.26f, c.y - s * 0.22f}});
                  return unite(arc, head);
              }));
    sheet.add("fire", icon(S, [](float s, V2 c) {
                  Sdf r = ring(circle(c, s * 0.26f), s * 0.045f);
                  Sdf ticks = unite(unite(box({c.x, c.y - s * 0.34f}, {s * 0.04f, s * 0.1f}, 0),
                                          box({c.x, c.y + s * 0.34f}, {s * 0.04f, s * 0.1f}, 0)),
                                    unite(box({c.x - s * 0.34f, c.y}, {s * 0.1f, s * 0.04f}, 0),
                                          box({c.x + s * 0.34f, c.y}, {s * 0.1f, s * 0.04f}, 0)));
                  return unite(unite(r, ticks), circle(c, s * 0.07f));
              }));
}

// Markers over the world and on the map.
void drawMarkers(Sheet& sheet) {
    { // crosshair: thin, drawn without a shadow box so it stays light
        Image im(64, 64);
        V2 c{32, 32};
        Sdf r = ring(circle(c, 18), 1.6f);
        Sdf t = unite(unite(box({32, 6}, {1.6f, 6}, 0), box({32, 58}, {1.6f, 6}, 0)),
                      unite(box({6, 32}, {6, 1.6f}, 0), box({58, 32}, {6, 1.6f}, 0)));
        Sdf all = unite(unite(r, t), circle(c, 2.5f));
        // An even dark outline 1.5 pixels wide, not moved down like the shadow of the other icons.
        im.fill(grow(all, 1.5f), Rgba{0, 0, 0, 0.5f}, 1.5f);
        im.fill(all, kWhite);
        sheet.add("crosshair", std::move(im));
    }
    { // lock-on marker: four corner brackets
        Image im(96, 96);
        // An empty shape: the distance is huge everywhere, so uniting it with the first real shape
        // yields that shape.
        Sdf all = [](V2) { return 1e9f; };
        for (int i = 0; i < 4; ++i) {
            // The two low bits of i choose the corner: 0 top left, 1 top right, 2 bottom left, 3
            // bottom right. The signs also make the arms below run inwards.
            float sx = (i & 1) ? 1.f : -1.f, sy = (i & 2) ? 1.f : -1.f;
            V2 corner{48 + sx * 42, 48 + sy * 42};
            // unite() takes its shapes by value, so the new function holds a copy of the old `all`
            // and does not refer to itself after the assignment.
            all = unite(all, unite(segment(corner, {corner.x - sx * 22, corner.y}, 3),
                                   segment(corner, {corner.x, corner.y - sy * 22}, 3)));
        }
        im.fill(grow(all, 1.5f), Rgba{0, 0, 0, 0.5f}, 1.5f);
        im.fill(all, kWhite);
        sheet.add("lockon", std::move(im));
    }
    sheet.add("person", icon(64, [](float s, V2 c) {
                  return unite(circle({c.x, c.y - s * 0.22f}, s * 0.14f),
                               box({c.x, c.y + s * 0.16f}, {s * 0.2f, s * 0.22f}, s * 0.12f));
              }));
    sheet.add("animal", icon(64, [](float s, V2 c) {
                  Sdf pad = circle({c.x, c.y + s * 0.12f}, s * 0.2f);
                  Sdf toes = unite(unite(circle({c.x - s * 0.26f, c.y - s * 0.08f}, s * 0.09f),
                                         circle({c.x + s * 0.26f, c.y - s * 0.08f}, s * 0.09f)),
                                   unite(circle({c.x - s * 0.1f, c.y - s * 0.26f}, s * 0.09f),
                                         circle({c.x + s * 0.1f, c.y - s * 0.26f}, s * 0.09f)));
                  return unite(pad, toes);
              }));
    sheet.add("dot", icon(48, [](float s, V2 c) { return circle(c, s * 0.3f); }));
    sheet.add("pad_marker", icon(64, [](float s, V2 c) {
                  Sdf r = ring(circle(c, s * 0.36f), s * 0.05f);
                  Sdf h = unite(unite(box({c.x - s * 0.13f, c.y}, {s * 0.045f, s * 0.19f}, 0),
                                      box({c.x + s * 0.13f, c.y}, {s * 0.045f, s * 0.19f}, 0)),
                                box(c, {s * 0.13f, s * 0.04f}, 0));
                  return unite(r, h);
              }));
    // what a level asks and what ended it: a ring to fly through, waves, a car, a turret,
    // a striped barrier
    sheet.add("ring", icon(64, [](float s, V2 c) { return ring(circle(c, s * 0.3f), s * 0.08f); }));
    sheet.add("water", icon(64, [](float s, V2 c) {
                  Sdf waves = [](V2) { return 1e9f; };
                  // Three rows 0.22 s apart, each a zigzag of three waves 0.2 s wide, from 0.3 s
                  // left of the centre to 0.3 s right. A wave ends at the height where the next
                  // begins, so the strokes join.
                  for (int row = 0; row < 3; ++row) {
                      const float y = c.y - s * 0.22f + row * s * 0.22f;
                      for (int i = 0; i < 3; ++i) {
                          const float x = c.x - s * 0.3f + i * s * 0.2f;
                          waves = unite(
                              waves, segment({x, y + s * 0.04f}, {x + s * 0.1f, y - s * 0.04f}, s * 0.045f));
                          waves = unite(waves, segment({x + s * 0.1f, y - s * 0.04f},
                                                       {x + s * 0.2f, y + s * 0.04f}, s * 0.045f));
                      }
                  }
                  return waves;
              }));
    sheet.add("car", icon(64, [](float s, V2 c) {
                  Sdf body = box({c.x, c.y + s * 0.05f}, {s * 0.36f, s * 0.12f}, s * 0.05f);
                  Sdf cabin = box({c.x - s * 0.02f, c.y - s * 0.12f}, {s * 0.2f, s * 0.1f}, s * 0.06f);
                  Sdf wheels = unite(circle({c.x - s * 0.2f, c.y + s * 0.2f}, s * 0.09f),
                                     circle({c.x + s * 0.2f, c.y + s * 0.2f}, s * 0.09f));
                  return unite(unite(body, cabin), wheels);
              }));
    sheet.add("turret", icon(64, [](float s, V2 c) {
                  Sdf dome = intersect(circle({c.x, c.y + s * 0.08f}, s * 0.24f),
                                       box({c.x, c.y - s * 0.04f}, {s * 0.3f, s * 0.14f}, 0));
                  Sdf foot = box({c.x, c.y + s * 0.2f}, {s * 0.3f, s * 0.08f}, s * 0.02f);
                  Sdf barrel = segment({c.x + s * 0.05f, c.y - s * 0.06f}, {c.x + s * 0.36f, c.y - s * 0.3f},
                                       s * 0.05f);
                  return unite(unite(dome, foot), barrel);
              }));
    sheet.add("barrier", icon(64, [](float s, V2 c) {
                  Sdf bar = box(c, {s * 0.38f, s * 0.12f}, s * 0.03f);
                  Sdf stripes = [](V2) { return 1e9f; };
                  // Five slanted strokes 0.16 s apart and symmetric about the centre; the
                  // outermost lie at 0.32 s, within the bar's half width of 0.38 s.
                  for (int i = -2; i <= 2; ++i)
                      stripes = unite(stripes, segment({c.x + i * s * 0.16f - s * 0.05f, c.y + s * 0.12f},
                                                       {c.x + i * s * 0.16f + s * 0.05f, c.y - s * 0.12f},
                                                       s * 0.035f));
                  Sdf legs = unite(box({c.x - s * 0.26f, c.y + s * 0.24f}, {s * 0.04f, s * 0.14f}, 0),
                                   box({c.x + s * 0.26f, c.y + s * 0.24f}, {s * 0.04f, s * 0.14f}, 0));
                  // The stripes are cut from the bar before the legs are added, so the legs stay
                  // whole.
                  return unite(subtract(bar, stripes), legs);
              }));
}

// The order of these calls matters for packing: main sorts by height and keeps this order among
// equals.
std::vector<Entry> drawAll() {
    Sheet sheet;
    drawSurfaces(sheet);
    drawScreenIcons(sheet);
    drawControlIcons(sheet);
    drawMarkers(sheet);
    // A member of a local object is not moved on return by itself, so without the move every image
    // would be copied.
    return std::move(sheet.out);
}

// The CRC-32 that PNG chunks carry, computed bit by bit without a table; the input here is a few
// dozen bytes.
uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// The PNG with a text chunk after its header that names this tool, for whoever opens the
// file; image readers, the game's included, skip it.
bool writePngNamingTheTool(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba) {
    int size = 0;
    // The row stride is w * 4 bytes, so rgba must hold w * h * 4 of them without padding. The
    // returned buffer belongs to this function and is released with STBIW_FREE.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &size);
    if (!png) return false;
    // PNG requires the header chunk to come first, so 33 bytes is the earliest place where another
    // chunk may go.
    const size_t afterHeader = 8 + 25; // signature, IHDR (length, type, 13 bytes, CRC)
    // The zero byte separates the keyword from the text, as a tEXt chunk requires. The size is
    // taken with sizeof because a string length would stop at that byte; the minus one drops the
    // closing terminator.
    static const char kText[] = "Software\0tools/make_atlas.cpp";
    const std::string chunk = "tEXt" + std::string(kText, sizeof(kText) - 1);
    auto bigEndian = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    std::string out(reinterpret_cast<const char*>(png), afterHeader);
    // The length field counts the data alone, without the four letters of the type: 8 + 1 + 20 =
    // 29 here. The CRC below covers type and data together.
    bigEndian(out, static_cast<uint32_t>(chunk.size() - 4));
    out += chunk;
    bigEndian(out, crc32(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()));
    out.append(reinterpret_cast<const char*>(png) + afterHeader, static_cast<size_t>(size) - afterHeader);
    // Released before the file is opened, so the early return below has nothing left to free.
    STBIW_FREE(png);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the condition so that it runs even after a short write; its result
    // counts because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Returns 2 for wrong usage, 1 when an output cannot be written and 0 on success. The output
// directory must already exist. The PNG is written first, so a failure on the JSON leaves a new
// image behind.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_atlas OUTPUT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<Entry> entries = drawAll();

    // Shelf packing, tallest first, two pixels apart.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices so that the entries stay in place. Placing tall pictures first keeps similar
    // heights on one shelf, and the stable sort makes the layout the same on every run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].img.h > entries[b].img.h; });
    // The width is fixed, so a picture may be at most 1020 pixels wide with its margins.
    const int W = 1024, pad = 2;
    int x = pad, y = pad, shelf = 0;
    for (size_t i : order) {
        Entry& e = entries[i];
        // Starts a new shelf when the picture and its margin no longer fit. The first shelf takes
        // the 256 pixel stick base, two of 128 and five of 96; the next would start at 1010, and
        // 1010 + 96 + 2 exceeds 1024, so it goes to x = 2, y = 2 + 256 + 2 = 260.
        if (x + e.img.w + pad > W) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        e.x = x;
        e.y = y;
        x += e.img.w + pad;
        shelf = std::max(shelf, e.img.h);
    }
    // The smallest power of two that holds the last shelf and its margin. With the pictures drawn
    // here that shelf starts at 554 and is 64 high, so 620 rows are needed and the height becomes
    // 1024.
    int H = 1;
    while (H < y + shelf + pad)
        H *= 2;

    // Starts at zero, so the gaps between pictures stay fully transparent.
    std::vector<unsigned char> rgba(static_cast<size_t>(W * H * 4), 0);
    for (const Entry& e : entries)
        for (int j = 0; j < e.img.h; ++j)
            for (int i = 0; i < e.img.w; ++i) {
                const Rgba& p = e.img.px[static_cast<size_t>(j * e.img.w + i)];
                size_t o = (static_cast<size_t>(e.y + j) * W + static_cast<size_t>(e.x + i)) * 4;
                // Clamps and rounds to the nearest byte: 0.5 becomes 127.5 and then 128.
                auto b = [](float v) {
                    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
                };
                // Fully transparent texels keep white, so filtering at an edge does not darken it.
                rgba[o] = b(p.a > 0 ? p.r : 1);
                rgba[o + 1] = b(p.a > 0 ? p.g : 1);
                rgba[o + 2] = b(p.a > 0 ? p.b : 1);
                rgba[o + 3] = b(p.a);
            }
    std::string png = dir + "/atlas.png";
    if (!writePngNamingTheTool(png, W, H, rgba)) {
        std::fprintf(stderr, "make_atlas: cannot write %s\n", png.c_str());
        return 1;
    }
    // The file names its generator; the game reads the size and the sprites only.
    std::string json = "{\n  \"generatedBy\": \"tools/make_atlas.cpp\",\n  \"width\": " + std::to_string(W) +
                       ",\n  \"height\": " + std::to_string(H) + ",\n  \"sprites\": {\n";
    // Pointers into `entries`, which must not grow or be reordered from here on.
    std::vector<const Entry*> byName;
    for (const Entry& e : entries)
        byName.push_back(&e);
    // Sorted by name, so the JSON's order does not depend on drawing or packing. The comparison is
    // by character code, which puts capitals such as LR before the lower-case names.
    std::sort(byName.begin(), byName.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
    for (size_t i = 0; i < byName.size(); ++i) {
        const Entry& e = *byName[i];
        json += "    \"" + e.name + "\": {\"x\": " + std::to_string(e.x) + ", \"y\": " + std::to_string(e.y) +
                ", \"w\": " + std::to_string(e.img.w) + ", \"h\": " + std::to_string(e.img.h);
        // Left out when all four sides are zero, so a reader has to treat a missing border as not
        // sliced.
        if (e.border[0] || e.border[1] || e.border[2] || e.border[3])
            json += ", \"border\": [" + std::to_string(e.border[0]) + ", " + std::to_string(e.border[1]) +
                    ", " + std::to_string(e.border[2]) + ", " + std::to_string(e.border[3]) + "]";
        // JSON allows no comma after the last item.
        json += i + 1 < byName.size() ? "},\n" : "}\n";
    }
    json += "  }\n}\n";
    std::string jp = dir + "/atlas.json";
    FILE* f = std::fopen(jp.c_str(), "wb");
    // The null test comes first, so nothing is written through a file that did not open; a short
    // write counts as failure too.
    if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) {
        std::fprintf(stderr, "make_atlas: cannot write %s\n", jp.c_str());
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    std::printf("make_atlas: %zu sprites in %dx%d\n", entries.size(), W, H);
    return 0;
}
