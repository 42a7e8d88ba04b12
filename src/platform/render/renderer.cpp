#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/device.h"
#include "platform/effects/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_dump.h"
#include "platform/core/image_io.h"
#include "platform/render/light.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/motion_interpolator.h"
#include "platform/render/shaders.h"
#include "platform/render/sun_shadow.h"
#include "platform/terrain/terrain.h"
#include "platform/render/water.h"
#include "platform/window/window.h"
#include "platform/ui/ui.h"

namespace sky {

namespace {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    Vec3 centre{0};
    float radius = 0;
};

struct InstanceData {
    Mat4 model;
    Vec4 color;
    Vec4 emission;
};
static_assert(sizeof(InstanceData) == 96);

struct DrawItem {
    uint64_t key = 0;  // sorts opaque before transparent, then by mesh, texture, shading
    int mesh = 0;
    GLuint texture = 0;
    bool flat = true;
    bool transparent = false;
    bool water = false;
    bool casts = false;    // into the sun's shadow map
    bool terrain = false;  // ground coloured by height and slope
    Vec4 ground{0};
    Vec3 wave{0};
    Vec4 deep{0};
    int layer = 0;
    Vec3 centre{0};
    float radius = 0;
    InstanceData inst;
};

struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

GLuint compile(GLenum type, const char* src, Log& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log.error(std::string("renderer: shader does not compile: ") + buf);
    }
    return s;
}

GLuint program(const char* vs, const char* fs, Log& log) {
    GLuint p = glCreateProgram();
    GLuint a = compile(GL_VERTEX_SHADER, vs, log), b = compile(GL_FRAGMENT_SHADER, fs, log);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log.error(std::string("renderer: shader does not link: ") + buf);
    }
    glDeleteShader(a);
    glDeleteShader(b);
    return p;
}

void uploadMesh(GpuMesh& g, const MeshData& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    auto st = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    for (GLuint i = 4; i <= 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.centre = (m.boundsMin + m.boundsMax) * 0.5f;
    g.radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f;
}

// Points the per-instance attributes of the bound mesh at instance `first` of the buffer.
void bindInstances(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto st = static_cast<GLsizei>(sizeof(InstanceData));
    size_t base = first * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + c * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
}

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool visible(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r * glm::length(Vec3(p))) return false;
        return true;
    }
};

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

struct Renderer::Impl {
    bool ready = false, failed = false;
    GLuint meshProg = 0, skyProg = 0, particleProg = 0, uiProg = 0, shadowProg = 0;
    struct {
        GLint viewProj, time, wave, tex, flat, camPos, sunDir, sunColor, skyAmb, groundAmb, fogColor, fog, pointCount,
            pointPos, pointColor, waterDeep, shadowMap, shadowMatrix, shadows, shadowTexel, terrain, ground;
    } mu{};
    GLint shadowViewProj = -1, shadowWave = -1;
    GLuint shadowFbo = 0, shadowTex = 0;
    bool shadowOn = false;  // this frame's map holds the sun's view
    Mat4 shadowMatrix{1};
    // The sun of this frame: the brightest directional light.
    Vec3 sunDir{0.35f, 0.8f, 0.25f};
    Vec3 sunColor{0.9f};
    bool haveSun = false;
    // Poses blended between physics steps: each interpolated object and its correction.
    std::vector<std::pair<const SceneObject*, Mat4>> blends;
    struct {
        GLint invViewProj, sky, horizon, fogColor;
    } su{};
    struct {
        GLint viewProj, camRight, camUp, camPos, fogColor, fog, additive;
    } pu{};
    GLint uiScreen = -1, uiTex = -1;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleCorners = 0, particleInst = 0;
    size_t particleCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint whiteTex = 0;

    std::vector<GpuMesh> meshes;
    std::vector<std::pair<std::string, int>> meshNames;
    std::vector<std::pair<std::string, GLuint>> textures;
    struct TerrainMesh {
        const Terrain* terrain;
        uint64_t revision;
        int mesh;
    };
    std::vector<TerrainMesh> terrains;
    std::vector<int> freeMeshSlots;  // of terrains that went, reused by the next ones
    int waterMesh = -1;
    struct UiTex {
        int id;
        uint64_t revision;
        GLuint tex;
    };
    std::vector<UiTex> uiTextures;

    // Scratch reused every frame.
    std::vector<DrawItem> items;
    struct Span {
        size_t first, count;
        const DrawItem* item;
    };
    std::vector<Span> spans;
    std::vector<InstanceData> instances;
    std::vector<Camera*> cameras;
    std::vector<Light*> points;
    std::vector<float> particleData;
    std::vector<UiVertex> uiVerts;

    // --bench-dump: what is drawn, for the bare frame benchmark to draw the same.
    std::unique_ptr<framedump::Writer> dump;
    std::vector<framedump::Span> dumpSpans;
    void dumpMesh(int slot, const MeshData& m) {
        static_assert(sizeof(MeshVertex) == 12 * sizeof(float));
        if (dump)
            dump->mesh(slot, &m.vertices.data()->position.x, m.vertices.size(), m.indices.data(), m.indices.size());
    }
    const std::vector<framedump::Span>& dumpSpansOf(const std::vector<Span>& from);
};

const std::vector<framedump::Span>& Renderer::Impl::dumpSpansOf(const std::vector<Span>& from) {
    dumpSpans.clear();
    for (const Span& s : from) {
        const DrawItem& it = *s.item;
        framedump::Span d;
        d.mesh = it.mesh;
        d.texture = it.texture;
        d.first = static_cast<uint32_t>(s.first);
        d.count = static_cast<uint32_t>(s.count);
        d.flat = it.flat ? 1 : 0;
        d.transparent = it.transparent ? 1 : 0;
        d.water = it.water ? 1 : 0;
        d.terrain = it.terrain ? 1 : 0;
        d.ground = it.ground;
        d.wave = Vec4(it.wave, 0);
        d.deep = it.deep;
        dumpSpans.push_back(d);
    }
    return dumpSpans;
}

namespace {
void ensureCapacity(GLuint buffer, size_t& capacity, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan: the driver hands out fresh storage instead of waiting on the last frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
}
}  // namespace


Renderer::Renderer(Engine& e) : engine_(e) {
    benchFrames_ = e.options().benchFrames;
    if (benchFrames_ > 0) benchTimes_.reserve(static_cast<size_t>(benchFrames_));
    e.drawLists().setRemovalHook([this](Drawable kind, Behaviour* b) { onDrawableRemoved(kind, b); });
}
Renderer::~Renderer() { engine_.drawLists().setRemovalHook(nullptr); }

void Renderer::loadMaterials() {
    materialsLoaded_ = true;
    std::string file = engine_.options().assetsDir + "/materials.json";
    std::ifstream in(file);
    if (!in) return;  // optional
    Json doc;
    try {
        doc = Json::parse(in);
        if (!doc.is_object()) throw FieldError("expected an object of materials");
        for (auto& [name, m] : doc.items()) {
            auto mat = std::make_unique<Material>();
            mat->name = name;
            for (auto& [k, v] : m.items()) {
                try {
                    if (k == "color") Codec<Color>::set(mat->color, v, nullptr);
                    else if (k == "emissionColor") Codec<Color>::set(mat->emissionColor, v, nullptr);
                    else if (k == "texture") Codec<std::string>::set(mat->texture, v, nullptr);
                    else if (k == "emission") {
                        bool on = false;
                        Codec<bool>::set(on, v, nullptr);
                        if (on) mat->enableKeyword("_EMISSION");
                    } else throw FieldError("unknown key \"" + k + "\"");
                } catch (const FieldError& err) {
                    throw FieldError("/" + name + "/" + k + ": " + err.what());
                }
            }
            materials_.push_back(std::move(mat));
        }
    } catch (const std::exception& err) {
        engine_.log().error(file + ": " + err.what());
        materials_.clear();
    }
}

const Material* Renderer::findMaterial(const std::string& name) {
    if (!materialsLoaded_) loadMaterials();
    for (auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

void Renderer::onSceneSettings(const Json& all) {
    settings_ = RenderSettings{};
    if (!all.contains("render")) return;
    const Json& r = all["render"];
    auto color = [&](const char* key, Color& c) {
        if (!r.contains(key)) return;
        try {
            Codec<Color>::set(c, r[key], nullptr);
        } catch (const FieldError& e) {
            engine_.log().warning(std::string("render settings: ") + key + ": " + e.what());
        }
    };
    color("sky", settings_.sky);
    color("horizon", settings_.horizon);
    color("ambient", settings_.ambient);
    color("groundAmbient", settings_.groundAmbient);
    if (r.contains("shadows") && r["shadows"].is_boolean()) settings_.shadows = r["shadows"].get<bool>();
    if (r.contains("fog") && r["fog"].is_object()) {
        const Json& f = r["fog"];
        if (f.contains("color")) {
            try {
                Codec<Color>::set(settings_.fogColor, f["color"], nullptr);
            } catch (const FieldError& e) {
                engine_.log().warning(std::string("render settings: fog colour: ") + e.what());
            }
        }
        if (f.contains("start") && f["start"].is_number()) settings_.fogStart = f["start"].get<float>();
        if (f.contains("end") && f["end"].is_number()) settings_.fogEnd = f["end"].get<float>();
    }
}

void Renderer::onDrawableRemoved(Drawable kind, Behaviour* b) {
    if (kind == Drawable::Terrain && impl_) {
        // Its mesh is rebuilt if it comes back; another terrain may take the slot (and address).
        auto& ts = impl_->terrains;
        for (size_t i = 0; i < ts.size(); ++i)
            if (ts[i].terrain == b) {
                impl_->freeMeshSlots.push_back(ts[i].mesh);
                ts.erase(ts.begin() + static_cast<long>(i));
                break;
            }
    }
}

bool Renderer::saveScreenshot(const std::string& path) {
    if (engine_.headless() || !engine_.window().isOpen()) {
        engine_.log().warning("screenshot: no window, nothing drawn to " + path);
        return false;
    }
    drawFrame();
    return engine_.window().saveScreenshot(path);
}

bool Renderer::init() {
    Impl& g = *impl_;
    Log& log = engine_.log();
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        log.error("renderer: OpenGL 3.3 core is required, found " + std::to_string(epoxy_gl_version()));
        g.failed = true;
        return false;
    }
    g.meshProg = program(shaders::kMeshVertex, shaders::kMeshFragment, log);
    g.skyProg = program(shaders::kSkyVertex, shaders::kSkyFragment, log);
    g.particleProg = program(shaders::kParticleVertex, shaders::kParticleFragment, log);
    g.uiProg = program(shaders::kUiVertex, shaders::kUiFragment, log);
    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    g.mu = {U(g.meshProg, "uViewProj"),   U(g.meshProg, "uTime"),          U(g.meshProg, "uWave"),
            U(g.meshProg, "uTex"),        U(g.meshProg, "uFlat"),          U(g.meshProg, "uCamPos"),
            U(g.meshProg, "uSunDir"),     U(g.meshProg, "uSunColor"),      U(g.meshProg, "uSkyAmbient"),
            U(g.meshProg, "uGroundAmbient"), U(g.meshProg, "uFogColor"),   U(g.meshProg, "uFog"),
            U(g.meshProg, "uPointCount"), U(g.meshProg, "uPointPos"),      U(g.meshProg, "uPointColor"),
            U(g.meshProg, "uWaterDeep")};
    g.su = {U(g.skyProg, "uInvViewProj"), U(g.skyProg, "uSky"), U(g.skyProg, "uHorizon"), U(g.skyProg, "uFogColor")};
    g.pu = {U(g.particleProg, "uViewProj"), U(g.particleProg, "uCamRight"), U(g.particleProg, "uCamUp"),
            U(g.particleProg, "uCamPos"),   U(g.particleProg, "uFogColor"), U(g.particleProg, "uFog"),
            U(g.particleProg, "uAdditive")};
    g.mu.shadowMap = U(g.meshProg, "uShadowMap");
    g.mu.shadowMatrix = U(g.meshProg, "uShadowMatrix");
    g.mu.shadows = U(g.meshProg, "uShadows");
    g.mu.shadowTexel = U(g.meshProg, "uShadowTexel");
    g.mu.terrain = U(g.meshProg, "uTerrain");
    g.mu.ground = U(g.meshProg, "uGround");
    g.shadowProg = program(shaders::kMeshVertex, shaders::kShadowFragment, log);
    g.shadowViewProj = U(g.shadowProg, "uViewProj");
    g.shadowWave = U(g.shadowProg, "uWave");
    glGenTextures(1, &g.shadowTex);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log.warning("renderer: no shadow map on this driver; drawing without shadows");
        glDeleteFramebuffers(1, &g.shadowFbo);
        g.shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.uiScreen = U(g.uiProg, "uScreen");
    g.uiTex = U(g.uiProg, "uTex");

    glGenBuffers(1, &g.instanceVbo);
    glGenVertexArrays(1, &g.emptyVao);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleCorners);
    glGenBuffers(1, &g.particleInst);
    glBindVertexArray(g.particleVao);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, g.particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleInst);
    g.particleCapacity = 4096 * 8 * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.particleCapacity), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    g.uiCapacity = 6 * 1024 * sizeof(UiVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiCapacity), nullptr, GL_STREAM_DRAW);
    auto st = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &g.whiteTex);
    glBindTexture(GL_TEXTURE_2D, g.whiteTex);
    const uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    MeshData grid;
    makeGrid(96, grid);
    g.waterMesh = static_cast<int>(g.meshes.size());
    g.meshes.emplace_back();
    uploadMesh(g.meshes.back(), grid);

    g.items.reserve(1024);
    g.spans.reserve(256);
    g.instances.reserve(1024);
    g.cameras.reserve(8);
    g.points.reserve(32);
    g.particleData.reserve(4096 * 8);
    g.uiVerts.reserve(6 * 1024);
    if (const std::string& file = engine_.options().benchDump; !file.empty()) {
        g.dump = std::make_unique<framedump::Writer>();
        if (!g.dump->open(file)) {
            log.error("renderer: cannot write the frame record " + file);
            g.dump.reset();
        } else {
            g.dump->texture(g.whiteTex, 1, 1, reinterpret_cast<const uint8_t*>(&white), false);
            g.dumpMesh(g.waterMesh, grid);
        }
    }
    g.ready = true;
    return true;
}

int Renderer::meshId(const std::string& name) {
    Impl& g = *impl_;
    for (auto& [n, id] : g.meshNames)
        if (n == name) return id;
    MeshData data;
    bool ok = makePrimitive(name, data);
    if (!ok) {
        std::string err;
        ok = loadObj(engine_.options().assetsDir + "/" + name, data, err);
        if (!ok) {
            engine_.log().warning("renderer: mesh \"" + name + "\": " + (err.empty() ? "unknown" : err) + "; drawing a box");
            makePrimitive("box", data);
        }
    }
    int id = static_cast<int>(g.meshes.size());
    g.meshes.emplace_back();
    uploadMesh(g.meshes.back(), data);
    g.dumpMesh(id, data);
    g.meshNames.emplace_back(name, id);
    return id;
}

unsigned Renderer::textureId(const std::string& name) {
    Impl& g = *impl_;
    if (name.empty()) return g.whiteTex;
    for (auto& [n, t] : g.textures)
        if (n == name) return t;
    std::string file = engine_.options().assetsDir + "/textures/" + name;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    GLuint tex = g.whiteTex;
    if (!loadImageRgba(file, w, h, px)) {
        engine_.log().warning("renderer: cannot read texture " + file + "; using the plain colour");
    } else {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (g.dump) g.dump->texture(tex, w, h, px.data(), true);
    }
    g.textures.emplace_back(name, tex);
    return tex;
}

void Renderer::physicsStep(float) {
    for (Behaviour* b : tracked(Drawable::Interpolated)) static_cast<MotionInterpolator*>(b)->recordStep();
}

void Renderer::prepareBlends() {
    Impl& g = *impl_;
    g.blends.clear();
    const float alpha = engine_.physicsAlpha();
    for (Behaviour* b : tracked(Drawable::Interpolated))
        g.blends.emplace_back(&b->sceneObject(), static_cast<MotionInterpolator*>(b)->correction(alpha));
}

Mat4 Renderer::blended(const Transform& t) const {
    const Impl& g = *impl_;
    if (g.blends.empty()) return Mat4(1);
    for (const Transform* a = &t; a; a = a->parent())
        for (const auto& [o, c] : g.blends)
            if (&a->sceneObject() == o) return c;
    return Mat4(1);
}

void Renderer::findSun() {
    Impl& g = *impl_;
    g.sunDir = glm::normalize(Vec3(0.35f, 0.8f, 0.25f));
    g.sunColor = Vec3(0.9f);
    g.haveSun = false;
    float best = -1;
    for (Behaviour* b : tracked(Drawable::Light)) {
        auto* l = static_cast<Light*>(b);
        if (l->type == LightType::Directional && l->intensity > best) {
            best = l->intensity;
            g.sunDir = -l->transform().forward();
            g.sunColor = rgb(l->color) * l->intensity;
            g.haveSun = true;
        }
    }
}

// The sun's depth map around what the main camera looks at.
void Renderer::drawShadowMap() {
    Impl& g = *impl_;
    g.shadowOn = false;
    // The main camera as Camera::main picks it, from the draw list rather than the scene.
    Camera* main = nullptr;
    for (Behaviour* b : tracked(Drawable::Camera)) {
        auto* c = static_cast<Camera*>(b);
        if (!c->enabled() || c->orthographic) continue;
        if (!main || (c->sceneObject().compareTag("MainCamera") &&
                      (!main->sceneObject().compareTag("MainCamera") || c->depth > main->depth)))
            main = c;
    }
    if (!settings_.shadows || !g.shadowFbo || !g.haveSun || !main || g.sunDir.y < 0.05f) return;
    const Vec3 camPos = Vec3(blended(main->transform()) * Vec4(main->transform().position(), 1));
    const SunShadowView sv =
        sunShadowView(g.sunDir, camPos, main->transform().forward(), kShadowRadius, kShadowDepth, kShadowMapSize);
    const Mat4& lightViewProj = sv.viewProj;
    g.shadowMatrix = sv.lookup;

    Frustum fr(lightViewProj);
    g.instances.clear();
    g.spans.clear();
    for (const DrawItem& it : g.items) {
        if (!it.casts || !main->draws(it.layer) || !fr.visible(it.centre, it.radius)) continue;
        if (!g.spans.empty() && g.spans.back().item->mesh == it.mesh) ++g.spans.back().count;
        else g.spans.push_back({g.instances.size(), 1, &it});
        g.instances.push_back(it.inst);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!g.instances.empty()) {
        size_t bytes = g.instances.size() * sizeof(InstanceData);
        ensureCapacity(g.instanceVbo, g.instanceCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.instances.data());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(g.shadowProg);
        glUniformMatrix4fv(g.shadowViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        glUniform3f(g.shadowWave, 0, 1, 0);
        for (const Impl::Span& sp : g.spans) {
            const GpuMesh& gm = g.meshes[static_cast<size_t>(sp.item->mesh)];
            glBindVertexArray(gm.vao);
            bindInstances(g.instanceVbo, sp.first);
            glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(sp.count));
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.shadowOn = true;
    if (g.dump) {
        auto* inst = reinterpret_cast<const framedump::Instance*>(g.instances.data());
        g.dump->shadowPass(lightViewProj, inst, g.instances.size(), g.dumpSpansOf(g.spans));
    }
}

void Renderer::gatherItems() {
    Impl& g = *impl_;
    g.items.clear();
    for (Behaviour* b : tracked(Drawable::Mesh)) {
        auto* mr = static_cast<MeshRenderer*>(b);
        auto& cache = mr->renderCache;
        if (cache.meshId < 0 || cache.mesh != mr->mesh) {
            cache.mesh = mr->mesh;
            cache.meshId = meshId(mr->mesh);
        }
        const Material& mat = mr->drawMaterial();
        if (cache.textureId == 0 || cache.texture != mat.texture) {
            cache.texture = mat.texture;
            cache.textureId = textureId(mat.texture);
        }
        const GpuMesh& gm = g.meshes[static_cast<size_t>(cache.meshId)];
        DrawItem it;
        it.mesh = cache.meshId;
        it.texture = cache.textureId;
        it.flat = mr->flatShading;
        it.transparent = mat.color.a < 0.999f;
        it.layer = mr->sceneObject().layer();
        it.casts = mr->castShadows && !it.transparent;
        it.inst.model = blended(mr->transform()) * mr->transform().localToWorld();
        it.inst.color = mat.color.vec();
        it.inst.emission = mat.emission() ? Vec4(rgb(mat.emissionColor), 1) : Vec4(0);
        Vec3 s(glm::length(Vec3(it.inst.model[0])), glm::length(Vec3(it.inst.model[1])), glm::length(Vec3(it.inst.model[2])));
        it.centre = Vec3(it.inst.model * Vec4(gm.centre, 1));
        it.radius = gm.radius * std::max({s.x, s.y, s.z});
        g.items.push_back(it);
    }
    for (Behaviour* b : tracked(Drawable::Terrain)) {
        auto* t = static_cast<Terrain*>(b);
        if (t->heights().empty()) continue;
        Impl::TerrainMesh* tm = nullptr;
        for (auto& e : g.terrains)
            if (e.terrain == t) tm = &e;
        if (!tm || tm->revision != t->revision()) {
            MeshData data;
            makeTerrainMesh(*t, data);
            if (!tm) {
                int slot;
                if (!g.freeMeshSlots.empty()) {
                    slot = g.freeMeshSlots.back();
                    g.freeMeshSlots.pop_back();
                } else {
                    slot = static_cast<int>(g.meshes.size());
                    g.meshes.emplace_back();
                }
                g.terrains.push_back({t, 0, slot});
                tm = &g.terrains.back();
            }
            tm->revision = t->revision();
            uploadMesh(g.meshes[static_cast<size_t>(tm->mesh)], data);
            g.dumpMesh(tm->mesh, data);
        }
        const GpuMesh& gm = g.meshes[static_cast<size_t>(tm->mesh)];
        DrawItem it;
        it.mesh = tm->mesh;
        it.texture = g.whiteTex;
        it.terrain = t->groundShading;
        it.ground = Vec4(t->waterLevel, t->beachTop, t->fieldTop, t->rockSlope);
        it.layer = t->sceneObject().layer();
        it.inst.model = glm::translate(Mat4(1), t->transform().position());
        it.inst.color = Vec4(1);
        it.inst.emission = Vec4(0);
        it.centre = Vec3(it.inst.model * Vec4(gm.centre, 1));
        it.radius = gm.radius;
        g.items.push_back(it);
    }
    for (Behaviour* b : tracked(Drawable::Water)) {
        auto* w = static_cast<Water*>(b);
        DrawItem it;
        const bool own = !w->mesh.empty();
        it.mesh = own ? meshId(w->mesh) : g.waterMesh;
        it.texture = g.whiteTex;
        it.transparent = true;
        it.water = true;
        it.wave = Vec3(w->waveHeight, std::max(0.1f, w->waveLength), w->waveSpeed);
        it.deep = Vec4(rgb(w->deepColor), std::max(0.01f, w->deepColor.a));
        it.layer = w->sceneObject().layer();
        Vec3 p = w->transform().position();
        it.inst.model = glm::scale(glm::translate(Mat4(1), p) * glm::mat4_cast(w->transform().rotation()),
                                   own ? Vec3(1) : Vec3(w->size.x, 1, w->size.y));
        it.inst.color = w->color.vec();
        it.inst.emission = Vec4(0);
        const GpuMesh& gm = g.meshes[static_cast<size_t>(it.mesh)];
        it.centre = own ? Vec3(it.inst.model * Vec4(gm.centre, 1)) : p;
        it.radius = (own ? gm.radius : glm::length(w->size) * 0.5f) + w->waveHeight;
        g.items.push_back(it);
    }
    for (DrawItem& it : g.items)
        it.key = (uint64_t(it.transparent) << 63) | (uint64_t(it.water) << 62) | (uint64_t(it.mesh & 0xffff) << 40) |
                 (uint64_t(it.texture & 0xffffff) << 8) | uint64_t(it.flat);
    std::sort(g.items.begin(), g.items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
}

void Renderer::drawCamera(Camera& cam, int W, int H) {
    Impl& g = *impl_;
    Vec4 vp = cam.viewportPixels(W, H);
    if (vp.z < 1 || vp.w < 1) return;
    auto vx = static_cast<GLint>(vp.x), vy = static_cast<GLint>(vp.y);
    auto vw = static_cast<GLsizei>(vp.z), vh = static_cast<GLsizei>(vp.w);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // A camera carried by a physics-driven rig is drawn from its blended pose too.
    const Mat4 camBlend = blended(cam.transform());
    Mat4 view = cam.viewMatrix() * glm::inverse(camBlend);
    // A vibration shakes the main camera's picture only; the simulation never sees it.
    if (float shake = engine_.device().shakeAmount(); shake > 0 && &cam == Camera::main(engine_)) {
        const float t = engine_.time().unscaledTime;
        const Vec3 jitter(std::sin(t * 71.f), std::sin(t * 53.f + 1.3f), 0.f);
        view = glm::translate(Mat4(1), jitter * (0.18f * shake)) * view;
    }
    Mat4 proj = cam.projectionMatrix(vp.z / vp.w);
    Mat4 viewProj = proj * view;
    Vec3 camPos = Vec3(camBlend * Vec4(cam.transform().position(), 1));
    const RenderSettings& rs = settings_;

    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClear::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glUseProgram(g.skyProg);
            glUniformMatrix4fv(g.su.invViewProj, 1, GL_FALSE, &glm::inverse(viewProj)[0][0]);
            glUniform3fv(g.su.sky, 1, &rgb(rs.sky)[0]);
            glUniform3fv(g.su.horizon, 1, &rgb(rs.horizon)[0]);
            glUniform3fv(g.su.fogColor, 1, &rgb(rs.fogColor)[0]);
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
            break;
        case CameraClear::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Culling: fill this camera's instances in draw order.
    Frustum fr(viewProj);
    g.instances.clear();
    auto& spans = g.spans;
    spans.clear();
    for (const DrawItem& it : g.items) {
        if (!cam.draws(it.layer)) continue;
        if (!fr.visible(it.centre, it.radius)) {
            ++stats_.culled;
            continue;
        }
        // Water is drawn one surface at a time: its waves are uniforms.
        if (!spans.empty() && spans.back().item->key == it.key && !it.water) ++spans.back().count;
        else spans.push_back({g.instances.size(), 1, &it});
        g.instances.push_back(it.inst);
    }
    if (!g.instances.empty()) {
        size_t bytes = g.instances.size() * sizeof(InstanceData);
        ensureCapacity(g.instanceVbo, g.instanceCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.instances.data());
    }

    // Lights: the frame's sun, and the point lights this camera sees.
    const Vec3 sunDir = g.sunDir, sunColor = g.sunColor;
    g.points.clear();
    for (Behaviour* b : tracked(Drawable::Light)) {
        auto* l = static_cast<Light*>(b);
        if (!cam.draws(l->sceneObject().layer()) && l->type == LightType::Point) continue;
        if (l->type != LightType::Directional && l->intensity > 0 && l->range > 0) g.points.push_back(l);
    }
    size_t np = std::min<size_t>(8, g.points.size());
    std::partial_sort(g.points.begin(), g.points.begin() + static_cast<long>(np), g.points.end(), [&](Light* a, Light* b) {
        return math::distance(a->transform().position(), camPos) - a->range < math::distance(b->transform().position(), camPos) - b->range;
    });
    Vec4 pointPos[8], pointColor[8];
    for (size_t i = 0; i < np; ++i) {
        pointPos[i] = Vec4(g.points[i]->transform().position(), g.points[i]->range);
        pointColor[i] = Vec4(rgb(g.points[i]->color) * g.points[i]->intensity, 1);
    }

    glUseProgram(g.meshProg);
    glUniformMatrix4fv(g.mu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(g.mu.time, engine_.time().time);
    glUniform3f(g.mu.wave, 0, 1, 0);
    glUniform4f(g.mu.waterDeep, 0, 0, 0, 0);
    glUniform1i(g.mu.tex, 0);
    glUniform3fv(g.mu.camPos, 1, &camPos[0]);
    glUniform3fv(g.mu.sunDir, 1, &sunDir[0]);
    glUniform3fv(g.mu.sunColor, 1, &sunColor[0]);
    glUniform3fv(g.mu.skyAmb, 1, &rgb(rs.ambient)[0]);
    glUniform3fv(g.mu.groundAmb, 1, &rgb(rs.groundAmbient)[0]);
    glUniform3fv(g.mu.fogColor, 1, &rgb(rs.fogColor)[0]);
    glUniform2f(g.mu.fog, rs.fogStart, rs.fogEnd);
    glUniform1i(g.mu.pointCount, static_cast<GLint>(np));
    if (np) {
        glUniform4fv(g.mu.pointPos, static_cast<GLsizei>(np), &pointPos[0][0]);
        glUniform4fv(g.mu.pointColor, static_cast<GLsizei>(np), &pointColor[0][0]);
    }
    glUniform1i(g.mu.shadows, g.shadowOn ? 1 : 0);
    glUniform1i(g.mu.shadowMap, 1);
    glUniformMatrix4fv(g.mu.shadowMatrix, 1, GL_FALSE, &g.shadowMatrix[0][0]);
    glUniform1f(g.mu.shadowTexel, 1.f / static_cast<float>(kShadowMapSize));
    glUniform1i(g.mu.terrain, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    GLuint boundTex = 0;
    int flat = -1;
    bool ground = false;
    bool blending = false, waving = false;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (const Impl::Span& s : spans) {
        const DrawItem& it = *s.item;
        if (it.transparent != blending) {
            blending = it.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        }
        if (it.water || waving) {
            const Vec3 still(0, 1, 0);
            const Vec4 none(0);
            glUniform3fv(g.mu.wave, 1, it.water ? &it.wave[0] : &still[0]);
            glUniform4fv(g.mu.waterDeep, 1, it.water ? &it.deep[0] : &none[0]);
            waving = it.water;
        }
        if (it.texture != boundTex) {
            glBindTexture(GL_TEXTURE_2D, it.texture);
            boundTex = it.texture;
        }
        if (int(it.flat) != flat) {
            flat = int(it.flat);
            glUniform1i(g.mu.flat, flat);
        }
        if (it.terrain != ground) {
            ground = it.terrain;
            glUniform1i(g.mu.terrain, ground ? 1 : 0);
            if (ground) glUniform4fv(g.mu.ground, 1, &it.ground[0]);
        }
        const GpuMesh& gm = g.meshes[static_cast<size_t>(it.mesh)];
        glBindVertexArray(gm.vao);
        bindInstances(g.instanceVbo, s.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(s.count));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(s.count);
        stats_.triangles += static_cast<long long>(gm.count / 3) * static_cast<long long>(s.count);
    }

    // Particles: soft billboards, blended over everything, no depth writes.
    g.particleData.clear();
    size_t alphaEnd = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (Behaviour* b : tracked(Drawable::Particles)) {
            auto* ps = static_cast<ParticleSystem*>(b);
            if (ps->additive != (pass == 1) || !cam.draws(ps->sceneObject().layer())) continue;
            for (const Particle& p : ps->particles()) {
                if (!fr.visible(p.position, p.size)) continue;
                g.particleData.insert(g.particleData.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                                             p.color.g, p.color.b, p.color.a});
            }
        }
        if (pass == 0) alphaEnd = g.particleData.size() / 8;
    }
    size_t total = g.particleData.size() / 8;
    if (total > 0) {
        glUseProgram(g.particleProg);
        glUniformMatrix4fv(g.pu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        Vec3 right = cam.transform().right(), up = cam.transform().up();
        glUniform3fv(g.pu.camRight, 1, &right[0]);
        glUniform3fv(g.pu.camUp, 1, &up[0]);
        glUniform3fv(g.pu.camPos, 1, &camPos[0]);
        glUniform3fv(g.pu.fogColor, 1, &rgb(rs.fogColor)[0]);
        glUniform2f(g.pu.fog, rs.fogStart, rs.fogEnd);
        glBindVertexArray(g.particleVao);
        size_t bytes = g.particleData.size() * sizeof(float);
        ensureCapacity(g.particleInst, g.particleCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.particleData.data());
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (int pass = 0; pass < 2; ++pass) {
            size_t first = pass == 0 ? 0 : alphaEnd, count = pass == 0 ? alphaEnd : total - alphaEnd;
            if (!count) continue;
            if (pass == 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            else glBlendFunc(GL_ONE, GL_ONE);
            glUniform1i(g.pu.additive, pass);
            glBindBuffer(GL_ARRAY_BUFFER, g.particleInst);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(first * 8 * sizeof(float)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                                  reinterpret_cast<void*>((first * 8 + 4) * sizeof(float)));
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
            ++stats_.drawCalls;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
    if (g.dump) {
        framedump::CameraState cs;
        cs.viewport[0] = vx;
        cs.viewport[1] = vy;
        cs.viewport[2] = vw;
        cs.viewport[3] = vh;
        cs.clear = cam.clearFlags == CameraClear::Skybox       ? framedump::ClearSky
                   : cam.clearFlags == CameraClear::SolidColor ? framedump::ClearColor
                   : cam.clearFlags == CameraClear::Depth      ? framedump::ClearDepth
                                                               : framedump::ClearNothing;
        cs.background = cam.backgroundColor.vec();
        cs.viewProj = viewProj;
        cs.camPos = Vec4(camPos, 1);
        cs.camRight = Vec4(cam.transform().right(), 0);
        cs.camUp = Vec4(cam.transform().up(), 0);
        cs.sunDir = Vec4(sunDir, 0);
        cs.sunColor = Vec4(sunColor, 1);
        cs.sky = Vec4(rgb(rs.sky), 1);
        cs.horizon = Vec4(rgb(rs.horizon), 1);
        cs.fogColor = Vec4(rgb(rs.fogColor), 1);
        cs.ambient = Vec4(rgb(rs.ambient), 1);
        cs.groundAmbient = Vec4(rgb(rs.groundAmbient), 1);
        cs.fog = Vec4(rs.fogStart, rs.fogEnd, 0, 0);
        cs.time = engine_.time().time;
        cs.pointCount = static_cast<int32_t>(np);
        for (size_t i = 0; i < np; ++i) {
            cs.pointPos[i] = pointPos[i];
            cs.pointColor[i] = pointColor[i];
        }
        cs.shadows = g.shadowOn ? 1 : 0;
        cs.shadowMatrix = g.shadowMatrix;
        cs.shadowTexel = 1.f / static_cast<float>(kShadowMapSize);
        cs.alphaParticles = static_cast<uint32_t>(alphaEnd);
        auto* inst = reinterpret_cast<const framedump::Instance*>(g.instances.data());
        g.dump->cameraPass(cs, inst, g.instances.size(), g.dumpSpansOf(spans), g.particleData);
    }
}

void Renderer::drawUi(int W, int H) {
    Impl& g = *impl_;
    Ui& ui = engine_.ui();
    const auto& quads = ui.drawList();
    if (quads.empty()) return;
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.uiProg);
    glUniform2f(g.uiScreen, static_cast<float>(W), static_cast<float>(H));
    glUniform1i(g.uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    g.uiVerts.clear();
    for (const UiQuad& q : quads) {
        const float r = q.color.r, gg = q.color.g, b = q.color.b, a = q.color.a;
        // Corners a (p0), b (p1.x, p0.y), c (p1), d (p0.x, p1.y), turned about the centre
        // when the quad is rotated (y down: a corner at (dx, dy) goes to
        // (dx cos + dy sin, -dx sin + dy cos)).
        Vec2 pa = q.p0, pb{q.p1.x, q.p0.y}, pc = q.p1, pd{q.p0.x, q.p1.y};
        if (q.rotation != 0) {
            const Vec2 c = (q.p0 + q.p1) * 0.5f;
            const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
            auto turn = [&](Vec2 p) {
                Vec2 d = p - c;
                return c + Vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
            };
            pa = turn(pa);
            pb = turn(pb);
            pc = turn(pc);
            pd = turn(pd);
        }
        g.uiVerts.insert(g.uiVerts.end(), {{pa.x, pa.y, q.uv0.x, q.uv0.y, r, gg, b, a},
                                           {pb.x, pb.y, q.uv1.x, q.uv0.y, r, gg, b, a},
                                           {pc.x, pc.y, q.uv1.x, q.uv1.y, r, gg, b, a},
                                           {pa.x, pa.y, q.uv0.x, q.uv0.y, r, gg, b, a},
                                           {pc.x, pc.y, q.uv1.x, q.uv1.y, r, gg, b, a},
                                           {pd.x, pd.y, q.uv0.x, q.uv1.y, r, gg, b, a}});
    }
    glBindVertexArray(g.uiVao);
    size_t bytes = g.uiVerts.size() * sizeof(UiVertex);
    ensureCapacity(g.uiVbo, g.uiCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g.uiVerts.data());
    // Consecutive quads on the same texture go in one draw; order is kept.
    size_t first = 0;
    for (size_t i = 1; i <= quads.size(); ++i) {
        if (i < quads.size() && quads[i].texture == quads[first].texture) continue;
        glBindTexture(GL_TEXTURE_2D, uiTexture(quads[first].texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((i - first) * 6));
        ++stats_.drawCalls;
        first = i;
    }
    stats_.uiQuads = static_cast<int>(quads.size());
    glDisable(GL_BLEND);
}

unsigned Renderer::uiTexture(int id) {
    Impl& g = *impl_;
    const UiTexture* t = engine_.ui().texture(id);
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return g.whiteTex;
    Impl::UiTex* e = nullptr;
    for (auto& u : g.uiTextures)
        if (u.id == id) e = &u;
    if (!e) {
        g.uiTextures.push_back({id, ~uint64_t(0), 0});
        e = &g.uiTextures.back();
        glGenTextures(1, &e->tex);
        glBindTexture(GL_TEXTURE_2D, e->tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (e->revision != t->revision) {
        e->revision = t->revision;
        glBindTexture(GL_TEXTURE_2D, e->tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    }
    return e->tex;
}

void Renderer::drawFrame() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    Impl& g = *impl_;
    if (g.failed || (!g.ready && !init())) return;
    stats_ = RenderStats{};
    Window& win = engine_.window();
    int W = win.width(), H = win.height();
    if (g.dump) g.dump->beginFrame(W, H, settings_.horizon.vec());
    prepareBlends();
    gatherItems();
    findSun();
    drawShadowMap();

    g.cameras.clear();
    for (Behaviour* b : tracked(Drawable::Camera)) g.cameras.push_back(static_cast<Camera*>(b));
    // Stable by depth: equal depths keep their order of activation.
    for (size_t i = 1; i < g.cameras.size(); ++i)
        for (size_t j = i; j > 0 && g.cameras[j - 1]->depth > g.cameras[j]->depth; --j)
            std::swap(g.cameras[j - 1], g.cameras[j]);

    glViewport(0, 0, W, H);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(settings_.horizon.r, settings_.horizon.g, settings_.horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : g.cameras) drawCamera(*c, W, H);
    // A level's frame benchmark leaves the HUD out unless asked: the bare program it is
    // measured against draws the scene alone.
    if (engine_.options().benchHud) drawUi(W, H);
    glBindVertexArray(0);
    if (g.dump) g.dump->endFrame();
}

void Renderer::render() {
    if (!engine_.window().isOpen()) return;
    std::string shot = engine_.window().takeScreenshotRequest();
    if (!shot.empty() && saveScreenshot(shot)) engine_.log().info("screenshot saved to " + shot);
    drawFrame();
    engine_.window().swap();
    if (benchFrames_ <= 0) return;
    auto now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    // The first frames load shaders and meshes; they are not part of the measure.
    if (lastFrameCounter_ != 0 && ++benchSeen_ > kBenchWarmup)
        benchTimes_.push_back(static_cast<double>(now - lastFrameCounter_) / 1e6);
    lastFrameCounter_ = now;
    if (static_cast<int>(benchTimes_.size()) >= benchFrames_) {
        FrameTimeStats s = computeFrameStats(benchTimes_);
        std::printf("frames %d  p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  hitches %d  (%dx%d, %d draws, "
                    "%lld triangles)\n",
                    benchFrames_, s.p50, s.p90, s.p99, s.max, s.hitches, engine_.window().width(),
                    engine_.window().height(), stats_.drawCalls, stats_.triangles);
        std::fflush(stdout);
        benchFrames_ = 0;
        engine_.quit();
    }
}

}  // namespace sky
