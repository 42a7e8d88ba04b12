// SPDX-License-Identifier: MIT
#pragma once
// A heightmap terrain: heights on a square grid spanning `size` (x width, y height
// range, z length) from the object's position. Shared by the renderer (mesh, colours)
// and the physics (heightfield collider).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace sky {

// The "valley" heights (0..1, row-major, rows along +z) of the given resolution.
std::vector<float> valleyHeights(int resolution);

class Terrain : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    // Asset file "terrain/NAME.r16": little-endian uint16 heights, resolution x resolution,
    // rows along +z. Empty: heights come from setHeights().
    std::string source;
    Vec3 size{1000, 100, 1000};
    int resolution = 257;
    // Without a source: "valley" makes a flat plateau (height 0.18) within a quarter of
    // the span from the centre, a lake hollow beside it and mountains towards the edges.
    std::string generator;
    // The renderer's ground look: instead of the vertex colours, grass, fields, rock, sand
    // and beach by world height and slope. Heights are world y; the rock slope is 1 - normal.y.
    bool groundShading = false;
    float waterLevel = 0;
    float beachTop = 1.5f;
    float fieldTop = 30;
    float rockSlope = 0.32f;
    // Into the sun's shadow map (chunk by chunk, those inside its volume). Off in the game's
    // scenes, and not a scene field: the ground's look and the simulation's hash stay as they were.
    bool castShadows = false;

    void awake() override;
    // The heights from the source or the generator, unless they are there already (awake
    // does it; a load that prepares the scene's ground ahead may do it first).
    void loadHeights();
    // A named source must give its heights: a file that is missing, empty or cut short
    // fails the scene's load.
    bool assetsReady(std::string& why) override;
    // Heights normalised 0..1 (times size.y), row-major, rows along +z.
    void setHeights(int resolution, std::vector<float> heights01);
    // Optional per-vertex colours (same layout as the heights).
    void setColors(std::vector<Color> colors);
    float sampleHeight(Vec3 worldPos) const; // world y of the surface under worldPos
    Vec3 sampleNormal(Vec3 worldPos) const;
    const std::vector<float>& heights() const { return heights_; }
    const std::vector<Color>& colors() const { return colors_; }
    uint64_t revision() const { return revision_; }

  private:
    float heightAt(int x, int z) const;
    std::vector<float> heights_;
    std::vector<Color> colors_;
    uint64_t revision_ = 0;
    std::string refused_; // the file (and resolution) last refused, read only once
    std::string refusal_; // why it was refused
};

} // namespace sky
