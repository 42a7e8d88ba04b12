#pragma once
// A plain record of what the renderer drew, frame by frame: the meshes and textures as
// they were uploaded, then for each frame the shadow pass and each camera's pass with its
// instances, draw spans, uniforms and particles. The bare frame benchmark reads it and
// draws the very same thing with raw OpenGL, so that the game's frame is measured
// against a reference that differs only in having no engine around it.
//
// The file is written and read on the same machine: fixed-size records in its own byte
// order. Nothing here touches OpenGL.
#include <cstdint>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace sky::framedump {

// The renderer's instance layout: model matrix, colour, emission.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;
};
static_assert(sizeof(Instance) == 96);

// One instanced draw of a mesh; its state as the renderer set it.
struct Span {
    int32_t mesh = 0;                        // mesh slot when written, index into Dump::meshes when read
    uint32_t texture = 0;                    // texture name when written, index into Dump::textures when read
    uint32_t first = 0, count = 0;           // instances of the pass
    uint32_t indexFirst = 0, indexCount = 0; // 0 indices = the whole mesh
    int32_t flat = 1, transparent = 0, water = 0, terrain = 0;
    glm::vec4 ground{0}, wave{0, 1, 0, 0}, deep{0};
};

enum Clear : int32_t { ClearSky = 0, ClearColor = 1, ClearDepth = 2, ClearNothing = 3 };

// A camera's uniforms, as the mesh, sky and particle shaders take them.
struct CameraState {
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t clear = ClearSky;
    glm::vec4 background{0};
    glm::mat4 viewProj{1};
    glm::vec4 camPos{0}, camRight{1, 0, 0, 0}, camUp{0, 1, 0, 0};
    glm::vec4 sunDir{0, 1, 0, 0}, sunColor{1};
    glm::vec4 sky{0}, horizon{0}, fogColor{0}, ambient{0}, groundAmbient{0};
    glm::vec4 fog{150, 900, 0, 0};
    float time = 0;
    int32_t pointCount = 0;
    glm::vec4 pointPos[8]{}, pointColor[8]{};
    int32_t shadows = 0;
    glm::mat4 shadowMatrix{1};
    float shadowTexel = 0;
    uint32_t alphaParticles = 0; // the first ones are blended, the rest additive
};

struct Pass {
    std::vector<Instance> instances;
    std::vector<Span> spans;
};
struct CameraPass : Pass {
    CameraState state;
    std::vector<float> particles; // 8 floats each: position, size, colour
};
struct Frame {
    int32_t width = 0, height = 0;
    glm::vec4 clearColor{0};
    bool hasShadow = false;
    glm::mat4 shadowViewProj{1};
    Pass shadow;
    std::vector<CameraPass> cameras;
};
struct Mesh {
    std::vector<float> vertices; // 12 floats each: position, normal, uv, colour
    std::vector<uint32_t> indices;
};
struct Texture {
    int32_t width = 0, height = 0;
    int32_t mipmapped = 0; // a material's texture: mipmaps and repeat; else nearest, clamped
    std::vector<uint8_t> rgba;
};
struct Dump {
    std::vector<Mesh> meshes;
    std::vector<Texture> textures;
    std::vector<Frame> frames;
};

class Writer {
  public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // Slots may be filled again: a later frame refers to the latest mesh of a slot.
    void mesh(int slot, const float* vertices, size_t vertexCount, const uint32_t* indices,
              size_t indexCount);
    void texture(uint32_t name, int width, int height, const uint8_t* rgba, bool mipmapped);
    void beginFrame(int width, int height, glm::vec4 clearColor);
    void shadowPass(const glm::mat4& viewProj, const Instance* instances, size_t count,
                    const std::vector<Span>& spans);
    void cameraPass(const CameraState& state, const Instance* instances, size_t count,
                    const std::vector<Span>& spans, const std::vector<float>& particles);
    void endFrame();
    // False once a write failed (a full disk): the record is then incomplete.
    bool good() const { return good_; }

  private:
    void put(const void* p, size_t n);
    std::FILE* file_ = nullptr;
    bool good_ = true;
};

// Reads a whole record; false with `error` set when the file is missing or damaged.
bool read(const std::string& path, Dump& out, std::string& error);

} // namespace sky::framedump
