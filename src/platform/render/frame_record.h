// SPDX-License-Identifier: MIT
#pragma once
// A record of what the renderer's back end did, frame by frame: each mesh and texture as it
// was uploaded, and for each frame its instances, particles, shadow pass and camera passes
// with every uniform and draw. The bare frame benchmark reads it and does the very same GL
// work without the engine around it, so the game's frame is measured against a reference
// that differs only in having no game, no front end and no engine.
//
// The file is written and read on the same machine, in its own byte order: a header
// (magic, version), then records, each a tag byte and fixed-size fields, and an end record
// that says the run finished. Plain data only: no GL, no engine types.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace sky::framerecord {

inline constexpr char kMagic[8] = {'S', 'K', 'Y', 'F', 'R', 'E', 'C', '\n'};
// Bumped whenever a record's layout changes; an older record is refused, not misread.
inline constexpr uint32_t kVersion = 6;

enum Tag : uint8_t { TagMesh = 'M', TagTexture = 'T', TagFrame = 'F', TagEnd = 'E' };

// The mesh shader's instance layout: model matrix, colour, emission.
struct Instance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 emission{0};
};
static_assert(sizeof(Instance) == 96);

// DrawShadowed: drawn with the mesh program that takes the sun's shadow map.
enum DrawFlags : uint32_t {
    DrawFlat = 1,
    DrawTransparent = 2,
    DrawWater = 4,
    DrawTerrain = 8,
    DrawShadowed = 16,
    DrawCullBack = 32 // back faces culled
};

// One instanced draw of a whole mesh, with the state it is drawn in.
struct Draw {
    int32_t mesh = 0;    // slot: the mesh last uploaded to it
    int32_t texture = 0; // slot: the texture last loaded to it; 0 is plain white
    uint32_t firstInstance = 0, instanceCount = 0;
    uint32_t flags = DrawFlat;
    glm::vec4 ground{0}; // water level, beach top, field top, rock slope (terrain)
    glm::vec4 wave{0};   // height, length, speed (water)
    glm::vec4 deep{0};   // the water's colour seen straight down
};
static_assert(sizeof(Draw) == 68);

enum Clear : int32_t { ClearSky = 0, ClearColor = 1, ClearDepth = 2, ClearNothing = 3 };

// A camera's pass: viewport, clear and the uniforms of the sky, mesh and particle shaders.
struct CameraState {
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t clear = ClearSky;
    glm::vec4 background{0};
    glm::mat4 viewProj{1}, invViewProj{1};
    glm::vec4 camPos{0}, camRight{1, 0, 0, 0}, camUp{0, 1, 0, 0};
    glm::vec4 sunDir{0, 1, 0, 0}, sunColor{1};
    glm::vec4 sky{0}, horizon{0}, fogColor{0}, ambient{0}, groundAmbient{0};
    glm::vec4 sea{0};              // the sea the sky carries on: colour and alpha, 0 when none
    glm::vec4 fog{150, 900, 0, 0}; // start, end, the sea's level
    float time = 0;
    int32_t pointCount = 0;
    glm::vec4 pointPos[8]{}, pointColor[8]{};
    int32_t shadows = 0;
    glm::mat4 shadowLookup{1};
    float shadowTexel = 0;
    // Particles of the frame's particle list (8 floats each): the blended ones, then the additive.
    uint32_t firstParticle = 0, alphaParticles = 0, additiveParticles = 0;
};
static_assert(sizeof(CameraState) ==
              4 * (4 + 1 + 4 + 32 + 3 * 4 + 2 * 4 + 6 * 4 + 4 + 2 + 64 + 1 + 16 + 1 + 3));

struct CameraPass {
    CameraState state;
    std::vector<Draw> draws;
};

struct Mesh {
    std::vector<float> vertices; // 12 floats each: position, normal, uv, colour
    std::vector<uint32_t> indices;
};
struct Texture {
    int32_t width = 0, height = 0;
    int32_t mipmapped = 0; // a material's texture: mipmaps and repeat; else nearest and clamped
    std::vector<uint8_t> rgba;
};

// An upload the back end made while drawing the frame, into a slot, of meshes[index] or
// textures[index].
struct Upload {
    bool mesh = true;
    int32_t slot = 0;
    uint32_t index = 0;
};

struct Frame {
    std::vector<Upload> uploads; // before anything of the frame is drawn
    int32_t width = 0, height = 0;
    glm::vec4 clearColor{0};
    std::vector<Instance> instances; // uploaded once, the passes draw ranges of them
    std::vector<float> particles;
    int32_t shadow = 0; // the shadow pass was drawn
    int32_t shadowMapSize = 0;
    int32_t shadowDepthBits = 0; // of the map's depth texture: 16, 24 or 32
    uint32_t batchTriangles = 0; // handed to the driver at a time; 0: the whole frame
    glm::mat4 shadowViewProj{1};
    std::vector<Draw> shadowDraws;
    std::vector<CameraPass> cameras;
};

struct Record {
    std::vector<Mesh> meshes;
    std::vector<Texture> textures;
    std::vector<Frame> frames;
};

} // namespace sky::framerecord
