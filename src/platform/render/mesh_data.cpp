// SPDX-License-Identifier: MIT
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string_view>

#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_vertices.h"

namespace sky {

namespace {
// Builds triangle meshes on the CPU and measures them. Primitives, terrain, grids and OBJ files
// each reset the output, add vertices and triangle indices, then finish with computeBounds(). The
// shape helpers append after what is already there, so one primitive can be put together from
// several calls. closedOutward() and meshGap() only read finished meshes, welding or comparing
// them by position.
constexpr float kPi = 3.14159265358979f;

// Corners must run counter-clockwise seen from the side n points to; nothing checks this. Each
// quad has its own four vertices, which keeps a box's edges hard in the shading.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}, Vec4(1)});
    m.vertices.push_back({b, n, {1, 0}, Vec4(1)});
    m.vertices.push_back({c, n, {1, 1}, Vec4(1)});
    m.vertices.push_back({d, n, {0, 1}, Vec4(1)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}, Vec4(1)});
    m.vertices.push_back({b, n, {1, 0}, Vec4(1)});
    m.vertices.push_back({c, n, {0.5f, 1}, Vec4(1)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A surface of revolution around y: profile points (radius, y) with normals (nr, ny).
void lathe(MeshData& m, const std::vector<Vec4>& profile, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        const Vec4& p = profile[static_cast<size_t>(r)];
        // One column more than segments: the last repeats the first position with u = 1, so the
        // texture does not run backwards across the closing segment. 14 segments give 15 vertices
        // a row.
        for (int s = 0; s <= segments; ++s) {
            float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.push_back({Vec3(p.x * ca, p.y, p.x * sa),
                                  math::normalizeSafe(Vec3(p.z * ca, p.w, p.z * sa)),
                                  Vec2(static_cast<float>(s) / static_cast<float>(segments),
                                       static_cast<float>(r) / static_cast<float>(std::max(1, rows - 1))),
                                  Vec4(1)});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // i2 and i3 lie on the next row, beside i0 and i1. With 14 segments, r = 1 and s = 2
            // give base + 17, 18, 32 and 33. Faces point outwards only when the profile runs from
            // low y to high.
            uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
}

void disc(MeshData& m, float y, float radius, bool up, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Vec3 n(0, up ? 1 : -1, 0);
    m.vertices.push_back({Vec3(0, y, 0), n, Vec2(0.5f), Vec4(1)});
    // The rim has the same angles as lathe() for equal segments, so the two edges meet point for
    // point; closedOutward() depends on that.
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
        m.vertices.push_back({Vec3(radius * std::cos(a), y, radius * std::sin(a)), n,
                              Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)), Vec4(1)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Growing angles turn from x towards z, clockwise seen from above, so the upward disc
        // takes its rim points in reverse.
        if (up)
            m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
        else
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}
} // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace {
// Segments around, and steps across a quarter turn, of each curved primitive at each detail.
struct Detail {
    int around, quarter;
};
// The sphere has 2 x quarter bands: 14 x 8 x 2 = 224 triangles at detail 0, then 120 and 56. The
// counts must keep falling, as MeshLibrary::meshId() stops at the first detail that is no smaller.
constexpr Detail kSphere[kPrimitiveDetails] = {{14, 4}, {10, 3}, {7, 2}};
constexpr Detail kRound[kPrimitiveDetails] = {{14, 0}, {10, 0}, {7, 0}}; // cylinder, cone
constexpr Detail kCapsule[kPrimitiveDetails] = {{12, 4}, {8, 3}, {6, 2}};
constexpr Detail kTorus[kPrimitiveDetails] = {
    {18, 8}, {12, 6}, {8, 4}}; // sides round the tube, not a quarter

// The closest point to p on the triangle abc (by its Voronoi regions).
Vec3 closestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of c, b and a at p's projection; one that is zero or
    // less puts it on or beyond the edge opposite that corner.
    const float vc = d1 * d4 - d3 * d2;
    // d1 / (d1 - d3) is how far along ab the projection falls: for a at 0, b at 4 and p at 1, d1 =
    // 4 and d3 = -12 give 0.25.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
} // namespace

bool closedOutward(const MeshData& m) {
    if (m.indices.size() < 12) return false;
    // Vertices welded by position: the seams of a primitive's texture coordinates split them.
    std::map<std::array<int64_t, 3>, uint32_t> weld;
    std::vector<uint32_t> id(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // Rounds to a grid of 0.0001 units, so the seam's last column, which differs from the
        // first by float error, gets the same key.
        const Vec3 p = m.vertices[i].position * 1e4f;
        const std::array<int64_t, 3> k{std::llround(p.x), std::llround(p.y), std::llround(p.z)};
        id[i] = weld.emplace(k, static_cast<uint32_t>(weld.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges; // directed: +1 a to b, -1 b to a
    float volume = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t v[3] = {id[m.indices[t]], id[m.indices[t + 1]], id[m.indices[t + 2]]};
        // Left in, its edge from a point to itself would count -1 with nothing to cancel it.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue; // a pole's sliver
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = v[e], b = v[(e + 1) % 3];
            // The smaller id comes first in the key, so both directions meet in one entry: 3 to 7
            // adds 1 and a neighbour's 7 to 3 takes it away.
            edges[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
        }
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        // Six times the signed volume of the tetrahedron from the origin to this triangle. Only
        // the sum's sign is used, hence no division; a closed mesh turned inside out sums to a
        // negative value.
        volume += glm::dot(a, glm::cross(b, c));
    }
    for (const auto& [e, balance] : edges)
        if (balance != 0) return false;
    return volume > 0;
}

// Tests each fine vertex against each coarse triangle: 135 x 120 = 16200 pairs for the sphere's
// first step. An empty `fine` gives 0; otherwise a `coarse` without triangles gives the largest
// float.
float meshGap(const MeshData& fine, const MeshData& coarse) {
    float gap = 0;
    for (const MeshVertex& v : fine.vertices) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
            const Vec3 q = closestOnTriangle(v.position, coarse.vertices[coarse.indices[t]].position,
                                             coarse.vertices[coarse.indices[t + 1]].position,
                                             coarse.vertices[coarse.indices[t + 2]].position);
            nearest = std::min(nearest, glm::length(q - v.position));
        }
        gap = std::max(gap, nearest);
    }
    return gap;
}

bool makePrimitive(const std::string& name, MeshData& m, int detail) {
    // Clears first, so an unknown name leaves an empty mesh and a reused one is not appended to.
    m = MeshData{};
    const int d = std::clamp(detail, 0, kPrimitiveDetails - 1);
    if (name == "box") {
        const float h = 0.5f;
        addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
        addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
        addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
        addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
        addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
        addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    } else if (name == "wedge") {
        // A gable roof's prism: the ridge along z at the top, the eaves at the bottom's sides.
        const float h = 0.5f;
        // The right slope runs from (0.5, -0.5) to (0, 0.5), a step of (-0.5, 1); (1, 0.5) is at
        // right angles to it, as -0.5 + 0.5 = 0.
        const Vec3 right = glm::normalize(Vec3(1, 0.5f, 0)), left = glm::normalize(Vec3(-1, 0.5f, 0));
        addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
        addQuad(m, {h, -h, h}, {h, -h, -h}, {0, h, -h}, {0, h, h}, right);
        addQuad(m, {-h, -h, -h}, {-h, -h, h}, {0, h, h}, {0, h, -h}, left);
        addTri(m, {-h, -h, h}, {h, -h, h}, {0, h, h}, {0, 0, 1});
        addTri(m, {h, -h, -h}, {-h, -h, -h}, {0, h, -h}, {0, 0, -1});
    } else if (name == "plane") {
        addQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    } else if (name == "sphere") {
        std::vector<Vec4> prof;
        const int rings = 2 * kSphere[d].quarter;
        for (int i = 0; i <= rings; ++i) {
            // From the south pole up, as lathe() needs. Eight rings step by 22.5 degrees, with row
            // 4 on the equator; the pole rows shrink to almost a point, which makes slivers there.
            float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
            prof.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a)});
        }
        lathe(m, prof, kSphere[d].around);
    } else if (name == "cylinder") {
        // Side and caps have separate rim vertices, giving a hard edge in the shading; all three
        // must use the same segment count or the mesh is no longer closed.
        lathe(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, kRound[d].around);
        disc(m, 0.5f, 0.5f, true, kRound[d].around);
        disc(m, -0.5f, 0.5f, false, kRound[d].around);
    } else if (name == "cone") {
        // Slant normal of a cone of radius 0.5 and height 1.
        Vec2 n = glm::normalize(Vec2(1, 0.5f));
        lathe(m, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}}, kRound[d].around);
        disc(m, -0.5f, 0.5f, false, kRound[d].around);
    } else if (name == "capsule") {
        // `half` is half the straight part: the height is 2 x (0.25 + 0.25) = 1.
        const float r = 0.25f, half = 0.25f;
        std::vector<Vec4> prof;
        const int cap = kCapsule[d].quarter;
        for (int i = 0; i <= cap; ++i) {
            float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / cap;
            prof.push_back({r * std::cos(a), -half + r * std::sin(a), std::cos(a), std::sin(a)});
        }
        // Starts again at angle 0, so the equator occurs twice, at y = -0.25 and 0.25; lathe()
        // joins the two rows into the straight side.
        for (int i = 0; i <= cap; ++i) {
            float a = kPi / 2 * static_cast<float>(i) / cap;
            prof.push_back({r * std::cos(a), half + r * std::sin(a), std::cos(a), std::sin(a)});
        }
        lathe(m, prof, kCapsule[d].around);
    } else if (name == "torus") {
        const float R = 0.4f, r = 0.1f;
        const int seg = kTorus[d].around, sides = kTorus[d].quarter;
        for (int i = 0; i <= seg; ++i) {
            float u = static_cast<float>(i) / seg * 2 * kPi;
            for (int j = 0; j <= sides; ++j) {
                float v = static_cast<float>(j) / sides * 2 * kPi;
                Vec3 c(R * std::cos(u), 0, R * std::sin(u));
                Vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
                m.vertices.push_back({c + n * r, n,
                                      Vec2(static_cast<float>(i) / seg, static_cast<float>(j) / sides),
                                      Vec4(1)});
            }
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(seg); ++i)
            for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
                // Each ring holds sides + 1 vertices, the last doubling the seam: with 8 sides, i
                // = 2 and j = 3 give a = 21 and b = 30.
                uint32_t a = i * (sides + 1) + j, b = a + sides + 1;
                m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
            }
    } else {
        return false;
    }
    m.computeBounds();
    return true;
}

void makeTerrainMesh(const Terrain& t, MeshData& out) {
    makeTerrainMesh(t.resolution, t.heights(), t.colors(), t.size, out);
}

void makeTerrainMesh(int res, const std::vector<float>& h, const std::vector<Color>& colors, Vec3 size,
                     MeshData& m) {
    m = MeshData{};
    std::vector<TerrainVertex> vs;
    makeTerrainVertices(res, h, colors, size, vs);
    if (vs.empty()) return;
    m.vertices.reserve(vs.size());
    for (const TerrainVertex& v : vs)
        m.vertices.push_back({v.position, v.normal, v.uv, v.color});
    m.indices.reserve(static_cast<size_t>(res - 1) * static_cast<size_t>(res - 1) * 6);
    auto r = static_cast<uint32_t>(res);
    for (uint32_t z = 0; z + 1 < r; ++z)
        for (uint32_t x = 0; x + 1 < r; ++x) {
            // Relies on vertices stored row by row, x fastest. For res = 3, the cell x = 1, z = 1
            // has a = 4, b = 5, c = 7 and d = 8; the order a, c, b faces up.
            uint32_t a = z * r + x, b = a + 1, c = a + r, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    m.computeBounds();
}

void makeGrid(int cells, MeshData& m) {
    m = MeshData{};
    // Zero or negative counts become one cell, which also keeps the divisions below from dividing
    // by zero.
    cells = std::max(1, cells);
    auto r = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cells),
                  v = static_cast<float>(z) / static_cast<float>(cells);
            m.vertices.push_back({Vec3(u - 0.5f, 0, v - 0.5f), Vec3(0, 1, 0), Vec2(u, v), Vec4(1)});
        }
    for (uint32_t z = 0; z + 1 < r; ++z)
        for (uint32_t x = 0; x + 1 < r; ++x) {
            uint32_t a = z * r + x, b = a + 1, c = a + r, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    m.computeBounds();
}

namespace {
// The next word of `line` from `at` (blanks between words), empty at the end.
std::string_view nextWord(std::string_view line, size_t& at) {
    // '\r' counts as a blank because loadObj() reads in binary mode, so lines ending in CR LF do
    // not leave it on the last word.
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
        ++at;
    const size_t from = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
        ++at;
    return line.substr(from, at - from);
}
// Reads `n` numbers of a line into `out`; false (the rest untouched) at the first word
// that is not one.
bool readFloats(std::string_view line, size_t& at, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        std::string_view w = nextWord(line, at);
        if (w.empty()) return false;
        // std::from_chars takes a minus sign but no plus.
        if (w.front() == '+') w.remove_prefix(1);
        float v = 0;
        auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        // Trailing characters are not checked: "1.5x" reads as 1.5.
        if (r.ec != std::errc() || r.ptr == w.data()) return false;
        // Written at once, so a failure later in the list leaves the earlier numbers changed;
        // loadObj() resets its colour for that.
        out[i] = v;
    }
    return true;
}
// "v", "v/t", "v/t/n" or "v//n": the numbers given (0 for those left out); false unless
// it starts with a number.
bool faceCorner(std::string_view w, int& vi, int& ti, int& ni) {
    vi = ti = ni = 0;
    int* slots[3] = {&vi, &ti, &ni};
    const char* p = w.data();
    const char* end = w.data() + w.size();
    for (int k = 0; k < 3 && p <= end; ++k) {
        if (p < end && *p != '/') {
            auto r = std::from_chars(p, end, *slots[k]);
            // Only the position is required: "5/x" still counts as a corner, with vi = 5 and the
            // others 0.
            if (r.ec != std::errc()) return k > 0;
            p = r.ptr;
        } else if (k == 0) {
            return false;
        }
        // In "7//3" the first pass reads 7, the second finds a slash at once and leaves ti at 0,
        // the third reads 3.
        if (p >= end || *p != '/') break;
        ++p;
    }
    return true;
}
} // namespace

// Read in one go and split by hand: the world's water alone is some 800 kB of text.
bool loadObj(const std::string& file, MeshData& m, std::string& error) {
    // On failure m may hold part of the file, so callers must not draw it; meshId() refills it
    // with a box.
    m = MeshData{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    std::vector<Vec3> pos, nrm;
    std::vector<Vec4> cols; // "v x y z r g b [a]": a colour per position, white without
    std::vector<Vec2> uvs;
    std::vector<uint32_t> face;
    int lineNo = 0;
    for (size_t lineStart = 0; lineStart < text.size();) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNo;
        size_t at = 0;
        const std::string_view k = nextWord(line, at);
        if (k == "v") {
            Vec3 p(0);
            readFloats(line, at, &p.x, 3);
            pos.push_back(p);
            Vec4 c(1);
            if (readFloats(line, at, &c.x, 3)) {
                if (!readFloats(line, at, &c.w, 1)) c.w = 1;
            } else {
                // A colour cut short may have overwritten some channels, so white is set afresh.
                c = Vec4(1);
            }
            // Pushed for each position, so cols and pos share their indices.
            cols.push_back(c);
        } else if (k == "vn") {
            Vec3 p(0);
            readFloats(line, at, &p.x, 3);
            nrm.push_back(p);
        } else if (k == "vt") {
            Vec2 p(0);
            readFloats(line, at, &p.x, 2);
            uvs.push_back(p);
        } else if (k == "f") {
            face.clear();
            for (std::string_view tok = nextWord(line, at); !tok.empty(); tok = nextWord(line, at)) {
                int vi = 0, ti = 0, ni = 0;
                if (!faceCorner(tok, vi, ti, ni)) {
                    error = file + ":" + std::to_string(lineNo) + ": bad face";
                    return false;
                }
                // OBJ counts from 1, and negative numbers count back from the newest entry. With 5
                // positions, 1 becomes 0 and -1 becomes 4; 0 becomes -1 and is refused below.
                auto fix = [](int i, size_t n) { return i < 0 ? static_cast<int>(n) + i : i - 1; };
                vi = fix(vi, pos.size());
                if (vi < 0 || static_cast<size_t>(vi) >= pos.size()) {
                    error = file + ":" + std::to_string(lineNo) + ": vertex index out of range";
                    return false;
                }
                MeshVertex v;
                v.position = pos[static_cast<size_t>(vi)];
                v.color = cols[static_cast<size_t>(vi)];
                // 0 means left out, so it is tested before fix(). An index out of range is no
                // error here: the vertex keeps uv 0, and likewise its upward normal below.
                if (ti != 0 && (ti = fix(ti, uvs.size())) >= 0 && static_cast<size_t>(ti) < uvs.size())
                    v.uv = uvs[static_cast<size_t>(ti)];
                if (ni != 0 && (ni = fix(ni, nrm.size())) >= 0 && static_cast<size_t>(ni) < nrm.size())
                    v.normal = nrm[static_cast<size_t>(ni)];
                // Corners are not shared between faces: each gets a new vertex, and
                // closedOutward() joins them again by position.
                face.push_back(static_cast<uint32_t>(m.vertices.size()));
                m.vertices.push_back(v);
            }
            // A fan from the first corner, which suits convex faces: a quad gives (0, 1, 2) and
            // (0, 2, 3). Faces with fewer than three corners add no triangles.
            for (size_t i = 2; i < face.size(); ++i)
                m.indices.insert(m.indices.end(), {face[0], face[i - 1], face[i]});
        }
    }
    if (m.indices.empty()) {
        error = file + ": no faces";
        return false;
    }
    m.computeBounds();
    return true;
}

} // namespace sky
