// SPDX-License-Identifier: MIT
#pragma once
// One frame as the renderer's front end hands it to the back end: plain data, no GL. The
// back end uploads `instances` once and walks the passes in order: the sun's shadow map,
// then each camera (clear, meshes, particles), then the UI on top.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace sky {

class Camera;
struct UiQuad;

// Per-instance data of a draw, in the layout of the mesh shader's instance attributes.
struct InstanceData {
    Mat4 model{1};
    Vec4 color{1};
    Vec4 emission{0};
};
static_assert(sizeof(InstanceData) == 96);

enum class RenderPass : uint8_t { Shadow, Opaque, Transparent };

// The state a draw is made with; draws of equal state and mesh share one instanced call.
struct DrawState {
    int mesh = 0;    // MeshLibrary id
    int texture = 0; // MeshLibrary texture id, 0 for none (plain white)
    bool flat = true;
    bool transparent = false;
    bool water = false;   // waves: one surface per draw, its waves are uniforms
    bool terrain = false; // ground coloured by height and slope
    // Some of it may lie inside the sun's shadow map: only then does it pay for the map's
    // taps (set by the front end's shadow pass each frame).
    bool shadowed = false;
    // A closed mesh seen from outside, opaque and not mirrored: its back faces are culled.
    bool cullBack = false;
    Vec4 ground{0}; // water level, beach top, field top, rock slope
    Vec3 wave{0};   // height, length, speed
    Vec4 deep{0};   // the water's colour seen straight down
};

struct DrawCommand {
    RenderPass pass = RenderPass::Opaque;
    const DrawState* state = nullptr; // owned by the front end, valid for the frame
    uint32_t firstInstance = 0, instanceCount = 0;
};

enum class ClearKind : uint8_t { Skybox, SolidColor, Depth, Nothing };

struct CameraPass {
    const Camera* camera = nullptr;
    int viewport[4] = {0, 0, 0, 0}; // x, y, w, h in pixels, origin bottom-left
    Mat4 viewProj{1}, invViewProj{1};
    Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0};
    ClearKind clear = ClearKind::Skybox;
    Color background{};
    uint32_t firstDraw = 0, drawCount = 0; // into FrameCommands::draws
    // The point lights it sees, nearest reach first: position and range, colour times intensity.
    int pointCount = 0;
    Vec4 pointPos[8], pointColor[8];
    // Particles: 8 floats each (position, size, colour), the blended ones then the additive ones.
    uint32_t firstParticle = 0, alphaParticles = 0, additiveParticles = 0;
};

struct FrameCommands {
    Vec3 sunDir{0, 1, 0}, sunColor{0.9f};
    bool shadow = false; // the shadow pass draws this frame
    Mat4 shadowViewProj{1}, shadowLookup{1};
    uint32_t firstShadowDraw = 0, shadowDrawCount = 0;
    std::vector<DrawCommand> draws;
    std::vector<InstanceData> instances;
    std::vector<CameraPass> cameras; // in drawing order
    std::vector<float> particles;
    const std::vector<UiQuad>* ui = nullptr; // drawn in order over everything
    float time = 0;                          // waves
    int culled = 0;                          // items the cameras' frustums dropped
    int tooSmall = 0;                        // items too small on screen to be drawn
    int castersLeftOut = 0;                  // in the shadow map, but their shadows reach no view

    void clear() {
        shadow = false;
        firstShadowDraw = shadowDrawCount = 0;
        draws.clear();
        instances.clear();
        cameras.clear();
        particles.clear();
        ui = nullptr;
        culled = 0;
        tooSmall = 0;
        castersLeftOut = 0;
    }
};

// The first water surface a camera sees, which its sky carries on to the horizon: its
// colour and alpha (all 0 when the camera sees none) and its level, the ground's water level
// where the camera sees ground, else the surface's own height.
struct SeaView {
    Vec4 color{0};
    float level = 0;
};
inline SeaView seaInView(const FrameCommands& f, const CameraPass& cp) {
    SeaView sea;
    bool level = false;
    for (uint32_t i = 0; i < cp.drawCount; ++i) {
        const DrawCommand& c = f.draws[cp.firstDraw + i];
        if (c.state->terrain && !level) {
            sea.level = c.state->ground.x;
            level = true;
        }
        if (c.state->water && c.instanceCount > 0 && sea.color.w == 0) {
            const InstanceData& water = f.instances[c.firstInstance];
            sea.color = Vec4(Vec3(water.color), std::max(water.color.w, 0.01f));
            if (!level) sea.level = water.model[3].y;
        }
    }
    return sea;
}

} // namespace sky
