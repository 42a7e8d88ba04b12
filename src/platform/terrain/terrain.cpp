// SPDX-License-Identifier: MIT
#include "platform/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/engine_options.h"
#include "platform/draw/draw_lists.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

namespace {
// Fills a square grid of heights from a formula or a raw 16-bit file, then answers height and
// normal queries on it. Both awake and assetsReady go through loadHeights, which passes what it
// made or read to setHeights, so whichever runs first does the work. The grid stays normalised;
// heightAt applies size.y on reading. Replacing heights or colours raises one shared revision
// number.
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
float valleyHeight(float u, float v) {
    float dx = u - 0.5f, dz = v - 0.5f;
    // Twice the distance from the centre: 1 at the middle of an edge, about 1.41 in a corner. The
    // mountains start at 0.25 and reach full strength at 0.8.
    float r = std::sqrt(dx * dx + dz * dz) * 2;
    float n = 0.5f + 0.25f * std::sin(u * 9.1f + 1.3f) * std::cos(v * 7.3f + 0.4f) +
              0.15f * std::sin(u * 23.f + v * 17.f) + 0.1f * std::cos(u * 41.f - v * 37.f);
    float h = 0.18f + n * 0.85f * smoothstep(0.25f, 0.8f, r);
    float lx = u - 0.62f, lz = v - 0.55f;
    // With the edges given in reverse, the result is 1 at the hollow's centre and 0 from 0.09
    // outwards.
    h -= 0.12f * smoothstep(0.09f, 0.f, std::sqrt(lx * lx + lz * lz));
    return std::clamp(h, 0.f, 1.f);
}
} // namespace

std::vector<float> valleyHeights(int resolution) {
    if (resolution < 2) return {};
    std::vector<float> h(static_cast<size_t>(resolution) * static_cast<size_t>(resolution));
    // Puts the last sample on the far edge, at 1; a resolution of 1 would divide by zero here.
    float k = 1.f / static_cast<float>(resolution - 1);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            h[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)] =
                valleyHeight(static_cast<float>(x) * k, static_cast<float>(z) * k);
    return h;
}

void Terrain::awake() {
    loadHeights();
}

void Terrain::loadHeights() {
    if (source.empty() && heights_.empty() && generator == "valley" && resolution >= 2) {
        setHeights(resolution, valleyHeights(resolution));
        return;
    }
    if (!generator.empty() && generator != "valley")
        world().service<Log>().error("terrain: unknown generator \"" + generator + "\"");
    if (source.empty() || !heights_.empty()) return;
    std::string file = world().service<EngineOptions>().assetsDir + "/" + source;
    // A file already refused is not read (and reported) again when the scene's awake
    // comes after a load that prepared the ground ahead.
    std::string attempt = file + "@" + std::to_string(resolution);
    if (attempt == refused_) return;
    // Both failure returns below leave this set, so a new attempt needs another path or
    // resolution.
    refused_ = attempt; // cleared below once the heights are in
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t n = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    // The buffer iterators leave the stream's state alone, so this catches a file that did not
    // open; one that opens empty goes on to the size check.
    if (!in.good() && raw.empty()) {
        refusal_ = "cannot read the heights file " + file;
        world().service<Log>().error("terrain: " + refusal_);
        return;
    }
    if (raw.size() != n * 2) {
        refusal_ = "the heights file " + file + " holds " + std::to_string(raw.size()) + " bytes, expected " +
                   std::to_string(n * 2) + " (" + std::to_string(resolution) + " x " +
                   std::to_string(resolution) + " heights)";
        world().service<Log>().error("terrain: " + refusal_);
        return;
    }
    std::vector<float> h(n);
    // Low byte first: 0x34 0x12 gives 0x1234 = 4660, about 0.071.
    for (size_t i = 0; i < n; ++i)
        h[i] = static_cast<float>(raw[2 * i] | (raw[2 * i + 1] << 8)) / 65535.f;
    refused_.clear();
    setHeights(resolution, std::move(h));
}

bool Terrain::assetsReady(std::string& why) {
    if (source.empty()) return true;
    loadHeights();
    if (!heights_.empty()) return true;
    why = refusal_.empty() ? "the terrain has no heights" : refusal_;
    return false;
}

// heightAt finds its index from resolution, so the two change together and h must hold res * res
// values.
void Terrain::setHeights(int res, std::vector<float> h) {
    resolution = res;
    heights_ = std::move(h);
    ++revision_;
}

void Terrain::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++revision_;
}

float Terrain::heightAt(int x, int z) const {
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights_[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)] *
           size.y;
}

// Blends the four samples around the point. With size.x 1000 and resolution 257, 10 units in gives
// fx 2.56: column 2, 0.56 of the way to column 3. Points outside take the nearest edge's height,
// and without heights the ground is flat at the object's y.
float Terrain::sampleHeight(Vec3 p) const {
    Vec3 o = transform().position();
    if (heights_.empty() || resolution < 2) return o.y;
    float fx = (p.x - o.x) / size.x * static_cast<float>(resolution - 1);
    float fz = (p.z - o.z) / size.z * static_cast<float>(resolution - 1);
    fx = std::clamp(fx, 0.f, static_cast<float>(resolution - 1));
    fz = std::clamp(fz, 0.f, static_cast<float>(resolution - 1));
    int x0 = static_cast<int>(fx), z0 = static_cast<int>(fz);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    float a = heightAt(x0, z0), b = heightAt(x0 + 1, z0), c = heightAt(x0, z0 + 1),
          d = heightAt(x0 + 1, z0 + 1);
    return o.y + (a * (1 - tx) + b * tx) * (1 - tz) + (c * (1 - tx) + d * tx) * tz;
}

// Height differences across two steps give the slope: ground rising 1 per unit of x, with step 4,
// gives (-8, 8, 0) before normalising. The step is one cell along x, used for z as well.
Vec3 Terrain::sampleNormal(Vec3 p) const {
    float step = size.x / static_cast<float>(std::max(1, resolution - 1));
    float hl = sampleHeight(p - Vec3(step, 0, 0)), hr = sampleHeight(p + Vec3(step, 0, 0));
    float hd = sampleHeight(p - Vec3(0, 0, step)), hu = sampleHeight(p + Vec3(0, 0, step));
    return glm::normalize(Vec3(hl - hr, 2 * step, hd - hu));
}

void Terrain::onEnable() {
    world().service<DrawLists>().track(Drawable::Terrain, this, true);
}
void Terrain::onDisable() {
    world().service<DrawLists>().track(Drawable::Terrain, this, false);
}

SKY_CLASS(Terrain, r) {
    r.field("source", &Terrain::source);
    r.field("size", &Terrain::size);
    r.field("resolution", &Terrain::resolution);
    r.field("generator", &Terrain::generator);
    r.field("groundShading", &Terrain::groundShading);
    r.field("waterLevel", &Terrain::waterLevel);
    r.field("beachTop", &Terrain::beachTop);
    r.field("fieldTop", &Terrain::fieldTop);
    r.field("rockSlope", &Terrain::rockSlope);
}

} // namespace sky
