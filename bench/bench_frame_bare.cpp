// The frame benchmark's yardstick: a bare SDL2 + OpenGL 3.3 program that draws what the
// showcase scene holds (the same meshes and counts, the same shaders, two cameras, the
// same particle count, the sun's shadow map redrawn each frame, the ground shading) with
// everything prepared once, and prints the same figures as `skylift --bench-frames N`. Usage:
// bench_frame_bare [FRAMES] [WIDTHxHEIGHT]
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_data.h"
#include "platform/render/renderer.h"
#include "platform/render/shaders.h"
#include "platform/render/sun_shadow.h"
#include "platform/terrain/terrain.h"

using namespace sky;
using Json = nlohmann::json;

namespace {

struct Inst {
    Mat4 model;
    Vec4 color, emission;
};
struct Gpu {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    Vec3 centre{0};
    float radius = 0;
};
struct Batch {
    int mesh;
    std::vector<Inst> all;
    std::vector<int> layers;
    std::vector<Vec4> spheres;
    std::vector<bool> casts;
};
struct CameraDef {
    Mat4 world{1};
    float fov = 60, nearClip = 0.3f, farClip = 1000, orthoSize = 5;
    bool ortho = false, sky = true;
    Vec4 pixelRect{0}, rect{0, 0, 1, 1}, bg{0, 0, 0, 1};
    float depth = 0;
    int mask = -1;
};
struct PointDef {
    Vec3 pos;
    float range;
    Vec3 color;
};

Vec4 color(const Json& j, Vec4 fallback) {
    if (j.is_null()) return fallback;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hx = [&](int i) { return std::stoi(s.substr(static_cast<size_t>(i), 2), nullptr, 16) / 255.f; };
        return {hx(1), hx(3), hx(5), 1};
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.f};
}
Vec3 vec3(const Json& j, Vec3 f) {
    return j.is_array() ? Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()) : f;
}

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}
GLuint program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    return p;
}
void upload(Gpu& g, const MeshData& m) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    auto st = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    for (GLuint i = 4; i <= 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    g.count = static_cast<GLsizei>(m.indices.size());
    g.centre = (m.boundsMin + m.boundsMax) * 0.5f;
    g.radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f;
}
void pointInstances(GLuint buf, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buf);
    auto st = static_cast<GLsizei>(sizeof(Inst));
    size_t b = first * sizeof(Inst);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + c * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + 64));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + 80));
}
bool inFrustum(const Mat4& m, Vec3 c, float r) {
    for (int i = 0; i < 3; ++i)
        for (int s = -1; s <= 1; s += 2) {
            Vec4 p = Vec4(m[0][3], m[1][3], m[2][3], m[3][3]) +
                     float(s) * Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
            if (glm::dot(Vec3(p), c) + p.w < -r * glm::length(Vec3(p))) return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    int W = 1280, H = 720;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &W, &H);
    std::ifstream in(std::string(SKYLIFT_SOURCE_ASSETS) + "/scenes/showcase.json");
    if (!in) {
        std::fprintf(stderr, "bench_frame_bare: no showcase scene\n");
        return 1;
    }
    Json scene = Json::parse(in);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_frame_bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, SDL_WINDOW_OPENGL);
    if (!win || !SDL_GL_CreateContext(win)) {
        std::fprintf(stderr, "bench_frame_bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    // ---- the scene, flattened once ----
    std::vector<Gpu> meshes;
    std::vector<std::string> names;
    std::vector<Batch> batches;
    std::vector<CameraDef> cams;
    std::vector<PointDef> points;
    Vec3 sunDir = glm::normalize(Vec3(0.35f, 0.8f, 0.25f)), sunColor(0.9f);
    std::vector<Inst> waterInst;
    Vec3 wave(0);
    Vec4 deep(0);
    std::vector<float> particles;
    int terrainMesh = -1;
    Vec4 ground(0);
    std::mt19937 rng(1);
    auto meshIndex = [&](const std::string& n) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return static_cast<int>(i);
        MeshData d;
        makePrimitive(n, d);
        meshes.emplace_back();
        upload(meshes.back(), d);
        names.push_back(n);
        batches.push_back({static_cast<int>(names.size()) - 1, {}, {}, {}, {}});
        return static_cast<int>(names.size()) - 1;
    };
    std::function<void(const Json&, const Mat4&)> walk = [&](const Json& o, const Mat4& parent) {
        Mat4 local = glm::translate(Mat4(1), vec3(o.value("position", Json()), Vec3(0))) *
                     glm::mat4_cast(math::euler(vec3(o.value("rotation", Json()), Vec3(0)))) *
                     glm::scale(Mat4(1), vec3(o.value("scale", Json()), Vec3(1)));
        Mat4 world = parent * local;
        int layer = o.value("layer", 0);
        for (auto& b : o.value("behaviours", Json::array())) {
            std::string cls = b["class"];
            Json f = b.value("fields", Json::object());
            if (cls == "MeshRenderer") {
                int m = meshIndex(f.value("mesh", std::string("box")));
                Vec4 em = f.value("emission", false)
                              ? Vec4(Vec3(color(f.value("emissionColor", Json()), Vec4(1))), 1)
                              : Vec4(0);
                Batch& bt = batches[static_cast<size_t>(m)];
                bt.all.push_back({world, color(f.value("color", Json()), Vec4(1)), em});
                bt.layers.push_back(layer);
                bt.casts.push_back(f.value("castShadows", true) && bt.all.back().color.a >= 0.999f);
                Vec3 s(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
                bt.spheres.push_back(Vec4(Vec3(world * Vec4(meshes[static_cast<size_t>(m)].centre, 1)),
                                          meshes[static_cast<size_t>(m)].radius * std::max({s.x, s.y, s.z})));
            } else if (cls == "Terrain") {
                MeshData d;
                int res = f.value("resolution", 257);
                makeTerrainMesh(res, valleyHeights(res), {},
                                vec3(f.value("size", Json()), Vec3(1000, 100, 1000)), d);
                meshes.emplace_back();
                upload(meshes.back(), d);
                names.push_back("#terrain");
                batches.push_back({static_cast<int>(names.size()) - 1,
                                   {{glm::translate(Mat4(1), Vec3(world[3])), Vec4(1), Vec4(0)}},
                                   {layer},
                                   {Vec4(0)},
                                   {false}});
                if (f.value("groundShading", false)) {
                    terrainMesh = static_cast<int>(names.size()) - 1;
                    ground = Vec4(f.value("waterLevel", 0.f), f.value("beachTop", 1.5f),
                                  f.value("fieldTop", 30.f), f.value("rockSlope", 0.32f));
                }
            } else if (cls == "Water") {
                Vec3 sz(f["size"][0].get<float>(), 1, f["size"][1].get<float>());
                waterInst.push_back(
                    {glm::scale(world, sz), color(f.value("color", Json()), Vec4(1)), Vec4(0)});
                wave =
                    Vec3(f.value("waveHeight", 0.3f), f.value("waveLength", 12.f), f.value("waveSpeed", 1.f));
                deep = color(f.value("deepColor", Json()), Vec4(0.05f, 0.2f, 0.45f, 1));
            } else if (cls == "Light") {
                if (f.value("type", std::string("Point")) == "Directional") {
                    sunDir = -Vec3(world * Vec4(0, 0, 1, 0));
                    sunColor = Vec3(color(f.value("color", Json()), Vec4(1))) * f.value("intensity", 1.f);
                } else {
                    points.push_back(
                        {Vec3(world[3]), f.value("range", 10.f),
                         Vec3(color(f.value("color", Json()), Vec4(1))) * f.value("intensity", 1.f)});
                }
            } else if (cls == "Camera") {
                CameraDef c;
                c.world = world;
                c.fov = f.value("fieldOfView", 60.f);
                c.nearClip = f.value("near", 0.3f);
                c.farClip = f.value("far", 1000.f);
                c.ortho = f.value("orthographic", false);
                c.orthoSize = f.value("orthographicSize", 5.f);
                if (f.contains("pixelRect"))
                    c.pixelRect =
                        Vec4(f["pixelRect"][0], f["pixelRect"][1], f["pixelRect"][2], f["pixelRect"][3]);
                c.sky = f.value("clearFlags", std::string("Skybox")) == "Skybox";
                c.bg = color(f.value("backgroundColor", Json()), Vec4(0, 0, 0, 1));
                c.depth = f.value("depth", 0.f);
                c.mask = f.value("cullingMask", -1);
                cams.push_back(c);
            } else if (cls == "ParticleSystem") {
                // As many billboards as the system holds once it runs steadily.
                float rate = f.value("emissionRate", 10.f), life = f.value("startLifetime", 2.f);
                int n = static_cast<int>(rate * life) + f.value("burstCount", 0) / 2;
                Vec4 c = color(f.value("startColor", Json()), Vec4(1));
                std::uniform_real_distribution<float> u(-1, 1);
                for (int i = 0; i < n; ++i) {
                    Vec3 p = Vec3(world[3]) + Vec3(u(rng) * 2, (u(rng) + 1) * 6, u(rng) * 2);
                    particles.insert(particles.end(),
                                     {p.x, p.y, p.z, f.value("startSize", 1.f), c.r, c.g, c.b, c.a * 0.6f});
                }
            }
        }
        for (auto& c : o.value("children", Json::array()))
            walk(c, world);
    };
    for (auto& o : scene["objects"])
        walk(o, Mat4(1));
    std::sort(cams.begin(), cams.end(), [](auto& a, auto& b) { return a.depth < b.depth; });
    MeshData grid;
    makeGrid(96, grid);
    Gpu water;
    upload(water, grid);

    GLuint meshProg = program(shaders::kMeshVertex, shaders::kMeshFragment);
    GLuint skyProg = program(shaders::kSkyVertex, shaders::kSkyFragment);
    GLuint partProg = program(shaders::kParticleVertex, shaders::kParticleFragment);
    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    GLuint emptyVao, instBuf, partVao, partCorners, partBuf;
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instBuf);
    glGenVertexArrays(1, &partVao);
    glGenBuffers(1, &partCorners);
    glGenBuffers(1, &partBuf);
    glBindVertexArray(partVao);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, partCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, partBuf);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * 4), particles.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);
    GLuint white;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint32_t px = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    // Per camera: the visible instances, culled once (the cameras stand still).
    struct CamDraw {
        Mat4 viewProj;
        Vec3 pos, right, up;
        Vec4 vp;
        size_t waterFirst;
        std::vector<std::pair<int, std::pair<size_t, size_t>>> spans; // mesh, first, count
    };
    std::vector<CamDraw> draws;
    std::vector<Inst> all;
    for (auto& c : cams) {
        CamDraw d;
        d.vp = c.pixelRect.z > 0 ? c.pixelRect : Vec4(0, 0, W, H);
        float aspect = d.vp.z / d.vp.w;
        Mat4 view =
            glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(glm::translate(Mat4(1), Vec3(c.world[3])) *
                                                               glm::mat4_cast(glm::quat_cast(Mat4(c.world))));
        Mat4 proj = c.ortho ? glm::ortho(-c.orthoSize * aspect, c.orthoSize * aspect, -c.orthoSize,
                                         c.orthoSize, c.nearClip, c.farClip)
                            : glm::perspective(glm::radians(c.fov), aspect, c.nearClip, c.farClip);
        d.viewProj = proj * view;
        d.pos = Vec3(c.world[3]);
        d.right = glm::normalize(Vec3(c.world[0]));
        d.up = glm::normalize(Vec3(c.world[1]));
        for (auto& b : batches) {
            size_t first = all.size();
            for (size_t i = 0; i < b.all.size(); ++i) {
                if (!((c.mask >> b.layers[i]) & 1)) continue;
                if (b.spheres[i].w > 0 && !inFrustum(d.viewProj, Vec3(b.spheres[i]), b.spheres[i].w))
                    continue;
                all.push_back(b.all[i]);
            }
            if (all.size() > first) d.spans.push_back({b.mesh, {first, all.size() - first}});
        }
        d.waterFirst = all.size();
        if ((c.mask >> 4) & 1)
            all.insert(all.end(), waterInst.begin(), waterInst.end());
        else
            d.waterFirst = SIZE_MAX;
        draws.push_back(std::move(d));
    }
    // The sun's shadow map around the main camera's view, with the renderer's sizes.
    constexpr int kMap = Renderer::kShadowMapSize;
    SunShadowView sun;
    std::vector<std::pair<int, std::pair<size_t, size_t>>> casterSpans;
    if (!cams.empty()) {
        const CameraDef& mc = cams[0];
        sun = sunShadowView(sunDir, Vec3(mc.world[3]), glm::normalize(Vec3(mc.world[2])),
                            Renderer::kShadowRadius, Renderer::kShadowDepth, kMap);
        for (auto& b : batches) {
            size_t first = all.size();
            for (size_t i = 0; i < b.all.size(); ++i)
                if (b.casts[i] && ((mc.mask >> b.layers[i]) & 1) &&
                    inFrustum(sun.viewProj, Vec3(b.spheres[i]), b.spheres[i].w))
                    all.push_back(b.all[i]);
            if (all.size() > first) casterSpans.push_back({b.mesh, {first, all.size() - first}});
        }
    }
    GLuint shadowProg = program(shaders::kMeshVertex, shaders::kShadowFragment);
    GLuint shadowTex, shadowFbo;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMap, kMap, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glBindBuffer(GL_ARRAY_BUFFER, instBuf);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Inst)), all.data(),
                 GL_STATIC_DRAW);

    const Vec3 skyC(0.36f, 0.61f, 0.9f), horizonC(0.81f, 0.89f, 0.96f), fogC(0.78f, 0.86f, 0.94f),
        amb(0.43f, 0.49f, 0.59f), gAmb(0.30f, 0.27f, 0.22f);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    float t = 0;
    for (int frame = 0; frame < frames + 30; ++frame) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        t += 1.f / 60;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kMap, kMap);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(shadowProg);
        glUniformMatrix4fv(U(shadowProg, "uViewProj"), 1, GL_FALSE, &sun.viewProj[0][0]);
        glUniform3f(U(shadowProg, "uWave"), 0, 1, 0);
        for (auto& [m, span] : casterSpans) {
            Gpu& g = meshes[static_cast<size_t>(m)];
            glBindVertexArray(g.vao);
            pointInstances(instBuf, span.first);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(span.second));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(horizonC.x, horizonC.y, horizonC.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t ci = 0; ci < draws.size(); ++ci) {
            auto& d = draws[ci];
            auto& c = cams[ci];
            glViewport(GLint(d.vp.x), GLint(d.vp.y), GLsizei(d.vp.z), GLsizei(d.vp.w));
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(d.vp.x), GLint(d.vp.y), GLsizei(d.vp.z), GLsizei(d.vp.w));
            glDepthMask(GL_TRUE);
            if (c.sky) {
                glClear(GL_DEPTH_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                glUseProgram(skyProg);
                Mat4 inv = glm::inverse(d.viewProj);
                glUniformMatrix4fv(U(skyProg, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
                glUniform3fv(U(skyProg, "uSky"), 1, &skyC[0]);
                glUniform3fv(U(skyProg, "uHorizon"), 1, &horizonC[0]);
                glUniform3fv(U(skyProg, "uFogColor"), 1, &fogC[0]);
                glBindVertexArray(emptyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            } else {
                glClearColor(c.bg.r, c.bg.g, c.bg.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glUseProgram(meshProg);
            glUniformMatrix4fv(U(meshProg, "uViewProj"), 1, GL_FALSE, &d.viewProj[0][0]);
            glUniform1f(U(meshProg, "uTime"), t);
            glUniform3f(U(meshProg, "uWave"), 0, 1, 0);
            glUniform4f(U(meshProg, "uWaterDeep"), 0, 0, 0, 0);
            glUniform1i(U(meshProg, "uTex"), 0);
            glUniform1i(U(meshProg, "uFlat"), 1);
            glUniform3fv(U(meshProg, "uCamPos"), 1, &d.pos[0]);
            glUniform3fv(U(meshProg, "uSunDir"), 1, &sunDir[0]);
            glUniform3fv(U(meshProg, "uSunColor"), 1, &sunColor[0]);
            glUniform3fv(U(meshProg, "uSkyAmbient"), 1, &amb[0]);
            glUniform3fv(U(meshProg, "uGroundAmbient"), 1, &gAmb[0]);
            glUniform3fv(U(meshProg, "uFogColor"), 1, &fogC[0]);
            glUniform2f(U(meshProg, "uFog"), 150, 900);
            Vec4 pp[8], pc[8];
            int np = static_cast<int>(std::min<size_t>(8, points.size()));
            for (int i = 0; i < np; ++i) {
                pp[i] = Vec4(points[size_t(i)].pos, points[size_t(i)].range);
                pc[i] = Vec4(points[size_t(i)].color, 1);
            }
            glUniform1i(U(meshProg, "uPointCount"), np);
            glUniform4fv(U(meshProg, "uPointPos"), np, &pp[0][0]);
            glUniform4fv(U(meshProg, "uPointColor"), np, &pc[0][0]);
            glUniform1i(U(meshProg, "uShadows"), casterSpans.empty() ? 0 : 1);
            glUniform1i(U(meshProg, "uShadowMap"), 1);
            glUniformMatrix4fv(U(meshProg, "uShadowMatrix"), 1, GL_FALSE, &sun.lookup[0][0]);
            glUniform1f(U(meshProg, "uShadowTexel"), 1.f / kMap);
            glUniform4fv(U(meshProg, "uGround"), 1, &ground[0]);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, white);
            glDisable(GL_BLEND);
            for (auto& [m, span] : d.spans) {
                Gpu& g = meshes[static_cast<size_t>(m)];
                glUniform1i(U(meshProg, "uTerrain"), m == terrainMesh ? 1 : 0);
                glBindVertexArray(g.vao);
                pointInstances(instBuf, span.first);
                glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                        GLsizei(span.second));
            }
            glUniform1i(U(meshProg, "uTerrain"), 0);
            if (d.waterFirst != SIZE_MAX && !waterInst.empty()) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glUniform3fv(U(meshProg, "uWave"), 1, &wave[0]);
                glUniform4fv(U(meshProg, "uWaterDeep"), 1, &deep[0]);
                glBindVertexArray(water.vao);
                pointInstances(instBuf, d.waterFirst);
                glDrawElementsInstanced(GL_TRIANGLES, water.count, GL_UNSIGNED_INT, nullptr,
                                        GLsizei(waterInst.size()));
            }
            if (!particles.empty() && ci == 0) {
                glUseProgram(partProg);
                glUniformMatrix4fv(U(partProg, "uViewProj"), 1, GL_FALSE, &d.viewProj[0][0]);
                glUniform3fv(U(partProg, "uCamRight"), 1, &d.right[0]);
                glUniform3fv(U(partProg, "uCamUp"), 1, &d.up[0]);
                glUniform3fv(U(partProg, "uCamPos"), 1, &d.pos[0]);
                glUniform3fv(U(partProg, "uFogColor"), 1, &fogC[0]);
                glUniform2f(U(partProg, "uFog"), 150, 900);
                glUniform1i(U(partProg, "uAdditive"), 0);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glBindVertexArray(partVao);
                glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(particles.size() / 8));
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        SDL_GL_SwapWindow(win);
        auto now = std::chrono::steady_clock::now();
        if (frame >= 30) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    FrameTimeStats s = computeFrameStats(times);
    std::printf("frames %d  p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  hitches %d  (%dx%d, bare)\n",
                frames, s.p50, s.p90, s.p99, s.max, s.hitches, W, H);
    SDL_Quit();
    return 0;
}
