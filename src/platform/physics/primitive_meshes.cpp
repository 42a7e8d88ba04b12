// SPDX-License-Identifier: MIT
#include "platform/physics/primitive_meshes.h"

#include <fstream>
#include <sstream>

namespace sky::physics_meshes {

namespace {

// Builds triangle lists for named primitives in code and reads other shapes from OBJ files. load
// clears the output arrays and picks a builder by name; the builders then append vertices and
// index triples. Round shapes other than the torus are profiles swept by lathe, with sphere
// preparing the profile for both ball and capsule. box and torus number their vertices from 0, so
// they rely on load having emptied the arrays.
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;

// Splits the four corners along the a-c diagonal, and both triangles keep the corner order the
// caller gave.
void quad(std::vector<int>& t, int a, int b, int c, int d) {
    t.insert(t.end(), {a, b, c, a, c, d});
}

void box(std::vector<Vec3>& v, std::vector<int>& t) {
    // The bits of the index choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5,
    // binary 101, is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    quad(t, 0, 2, 3, 1); // -z
    quad(t, 4, 5, 7, 6); // +z
    quad(t, 0, 4, 6, 2); // -x
    quad(t, 1, 3, 7, 5); // +x
    quad(t, 0, 1, 5, 4); // -y
    quad(t, 2, 6, 7, 3); // +y
}

// Rings of (radius, y) swept round the y axis, closed by poles where radius is 0.
void lathe(const std::vector<Vec2>& profile, std::vector<Vec3>& v, std::vector<int>& t) {
    // Vertices are laid out ring by ring, so segment 5 of ring 2 is base + 2 * 24 + 5 = base + 53.
    // A pole still gets 24 coincident vertices, which keeps this indexing regular.
    int base = static_cast<int>(v.size());
    for (const Vec2& p : profile)
        for (int s = 0; s < kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            v.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
        }
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
            int i0 = base + static_cast<int>(r) * kSegments + s;
            // The modulo joins segment 23 back to segment 0 and closes the seam.
            int i1 = base + static_cast<int>(r) * kSegments + (s + 1) % kSegments;
            quad(t, i0, i1, i1 + kSegments, i0 + kSegments);
        }
    // Caps for profiles that end on a disc rather than a point.
    auto cap = [&](size_t r, bool flip) {
        // The test is for exactly 0, so a profile that ends in a point must store a true zero
        // there.
        if (profile[r].x == 0) return;
        int c = static_cast<int>(v.size());
        v.emplace_back(0, profile[r].y, 0);
        for (int s = 0; s < kSegments; ++s) {
            int i0 = base + static_cast<int>(r) * kSegments + s;
            int i1 = base + static_cast<int>(r) * kSegments + (s + 1) % kSegments;
            if (flip)
                t.insert(t.end(), {c, i1, i0});
            else
                t.insert(t.end(), {c, i0, i1});
        }
    };
    cap(0, false);
    cap(profile.size() - 1, true);
}

// Lays out a half circle from bottom to top in 13 rings. With a halfLength the two halves move
// apart and the equator is stored twice, which makes the straight wall: 0.25 and 0.25 give a
// capsule 1 tall and 0.5 wide.
void sphere(std::vector<Vec3>& v, std::vector<int>& t, float r, float halfLength) {
    std::vector<Vec2> prof;
    const int rings = 12;
    for (int i = 0; i <= rings; ++i) {
        float a = -kPi / 2 + kPi * static_cast<float>(i) / rings;
        float y = r * std::sin(a);
        y += y < 0 ? -halfLength : (y > 0 ? halfLength : 0);
        prof.emplace_back(r * std::cos(a), y);
        if (i == rings / 2 && halfLength > 0) prof.back().y = -halfLength, prof.emplace_back(r, halfLength);
    }
    // The cosine at the ends is not exactly 0 in floating point, and lathe would then add needless
    // caps.
    prof.front().x = 0;
    prof.back().x = 0;
    lathe(prof, v, t);
}

void torus(std::vector<Vec3>& v, std::vector<int>& t) {
    // The ring reaches 0.35 + 0.15 = 0.5 from the axis, which matches the unit size of the other
    // primitives.
    const float major = 0.35f, minor = 0.15f;
    const int tube = 12;
    for (int s = 0; s < kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        for (int k = 0; k < tube; ++k) {
            float b = 2 * kPi * static_cast<float>(k) / tube;
            float r = major + minor * std::cos(b);
            v.emplace_back(r * std::cos(a), minor * std::sin(b), r * std::sin(a));
        }
    }
    for (int s = 0; s < kSegments; ++s)
        for (int k = 0; k < tube; ++k) {
            // A vertex sits at s * 12 + k, so s = 2, k = 3 is number 27. Both directions wrap
            // round to close the surface.
            int a = s * tube + k, b = s * tube + (k + 1) % tube;
            int c = ((s + 1) % kSegments) * tube + (k + 1) % tube, d = ((s + 1) % kSegments) * tube + k;
            quad(t, a, b, c, d);
        }
}

bool obj(const std::string& file, std::vector<Vec3>& v, std::vector<int>& t, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read mesh " + file;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "v") {
            Vec3 p;
            ls >> p.x >> p.y >> p.z;
            v.push_back(p);
        } else if (kind == "f") {
            std::vector<int> face;
            std::string w;
            while (ls >> w) {
                // atoi stops at the first slash, so "7/2/5" yields vertex 7, and a word that is no
                // number yields 0, which is rejected below.
                int i = std::atoi(w.c_str());
                // Negative indices count back from the latest vertex: with 8 read so far, -1
                // becomes 8. A face may only use vertices that appear above it.
                if (i < 0) i = static_cast<int>(v.size()) + i + 1;
                if (i < 1 || i > static_cast<int>(v.size())) {
                    error = "mesh " + file + " has a face with a bad vertex index";
                    return false;
                }
                face.push_back(i - 1);
            }
            // Fans the face out from its first corner, so four corners give two triangles and
            // fewer than three give none.
            for (size_t k = 1; k + 1 < face.size(); ++k)
                t.insert(t.end(), {face[0], face[k], face[k + 1]});
        }
    }
    if (t.empty()) {
        error = "mesh " + file + " has no faces";
        return false;
    }
    return true;
}

} // namespace

bool load(const std::string& name, const std::string& assetsDir, std::vector<Vec3>& v, std::vector<int>& t,
          std::string& error) {
    v.clear();
    t.clear();
    if (name == "box")
        box(v, t);
    else if (name == "sphere")
        sphere(v, t, 0.5f, 0);
    else if (name == "capsule")
        sphere(v, t, 0.25f, 0.25f);
    else if (name == "cylinder")
        lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, v, t);
    else if (name == "cone")
        lathe({{0.5f, -0.5f}, {0.f, 0.5f}}, v, t);
    else if (name == "torus")
        torus(v, t);
    else if (name == "plane") {
        v = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        // This corner order makes both triangles face up, towards +y.
        t = {0, 2, 1, 0, 3, 2};
    } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) {
        return obj(assetsDir + "/" + name, v, t, error);
    } else {
        error = "unknown mesh \"" + name + "\"";
        return false;
    }
    return true;
}

} // namespace sky::physics_meshes
