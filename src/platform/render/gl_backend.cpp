// SPDX-License-Identifier: MIT
#include "platform/render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/image_io.h"
#include "platform/draw/frame_stats.h"
#include "platform/log/log.h"
#include "platform/render/draw_batches.h"
#include "platform/render/frame_builder.h"
#include "platform/render/frame_record_writer.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_commands.h"
#include "platform/render/shaders.h"
#include "platform/ui/ui.h"

namespace sky {

namespace {

// One library mesh on the GPU. vao is 0 until the first upload, and count is the number of
// indices, so a draw covers count / 3 triangles.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    // Compared with the library's version in mesh(): a difference means upload again. execute()
    // puts it back to 0 when the mesh is evicted.
    uint64_t version = 0; // of the library's entry it holds
};

// Eight tightly packed floats, 32 bytes. makeStreams() describes this layout to GL by hand as
// position at byte 0, uv at 8 and colour at 16, so reordering the fields means changing the
// offsets there too.
struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

// Returns the shader's name even when compiling failed. The failure is logged here, and the link
// in program() then fails as well and logs its own line.
GLuint compile(GLenum type, const char* src, Log& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        // The driver cuts a longer message to fit the buffer and ends it with a zero, so buf is a
        // valid string to append.
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log.error(std::string("renderer: shader does not compile: ") + buf);
    }
    return s;
}

// Builds a program from two sources and returns its name whether or not it linked; errors go to
// the log only, and the caller gets no other sign of them.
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
    // Deleting a shader that is still attached only marks it. GL frees it together with the
    // program, so the program keeps working and no name needs to be remembered.
    glDeleteShader(a);
    glDeleteShader(b);
    return p;
}

// Creates the GL objects the first time and refills the same ones after that, so a mesh that was
// evicted or changed keeps its names. Attributes 0 to 3 come from the mesh's own vertices, 4 to 9
// from the shared instance buffer.
void uploadMesh(GpuMesh& g, const MeshData& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is recorded in the bound vertex array, so this must come after
    // glBindVertexArray; draws then only need to bind the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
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
    // Attributes 4 to 7 are the instance's matrix columns, 8 its colour and 9 its emission. A
    // divisor of 1 advances them once per instance instead of once per vertex. They have no
    // pointers yet: bindInstances() sets those before each draw.
    for (GLuint i = 4; i <= 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    // Unbound so that a later element buffer binding cannot land in this mesh's vertex array.
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
}

// Points the per-instance attributes of the bound mesh at instance `first` of the buffer.
void bindInstances(GLuint buffer, size_t first) {
    // glVertexAttribPointer stores whichever array buffer is bound at the call, so the instance
    // buffer has to be bound first. The mesh's attributes 0 to 3 keep pointing at its own vertex
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto st = static_cast<GLsizei>(sizeof(InstanceData));
    // OpenGL 3.3 has no base instance for draws, so the start is moved through the pointers
    // instead. With first = 10, instance 0 of the draw reads from byte 10 * sizeof(InstanceData).
    size_t base = first * sizeof(InstanceData);
    // A 4x4 matrix takes four attribute slots, one Vec4 column each. This relies on the matrix
    // being the first thing in InstanceData; the colour and emission are found by offsetof.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, st,
                              reinterpret_cast<void*>(base + c * sizeof(Vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
}

// Gives the buffer fresh storage of at least `bytes` and leaves it bound to GL_ARRAY_BUFFER, which
// the callers' glBufferSubData relies on. The old contents are gone after either branch, so the
// caller must write everything it will draw.
void ensureCapacity(GLuint buffer, size_t& capacity, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // At least doubling keeps a slowly growing frame from reallocating at a new size each
        // time. From 131072 bytes, a request for 140000 gives 262144, while one for 300000 gives
        // exactly 300000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan: the driver hands out fresh storage instead of waiting on the last frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
}
// Drops the alpha for uniforms that take three floats. Callers pass the address of the returned
// temporary, which lives until the end of the full expression, long enough for glUniform3fv to
// copy it.
Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

} // namespace

// Everything the backend holds on the GL side, kept out of the header. The names are 0 and the
// locations unset until init() has run with a current context.
struct GlBackend::State {
    MeshLibrary* library = nullptr;
    Log* log = nullptr;
    std::string assetsDir;
    // Set by init(), at most one of the two. `failed` stays set, so ready() does not try the
    // driver again.
    bool ready = false, failed = false;
    GLuint skyProg = 0, particleProg = 0, uiProg = 0, shadowProg = 0;
    // The mesh programs (shaders::meshProgram) and where their uniforms are.
    struct MeshUniforms {
        // Filled by position in buildPrograms(), so the order of these fields must match the order
        // of the lookups there. A uniform a program lacks gets location -1, which GL silently
        // ignores when it is set.
        GLint viewProj, time, wave, tex, flat, camPos, sunDir, sunColor, skyAmb, groundAmb, fogColor, fog,
            pointCount, pointPos, pointColor, waterDeep, shadowMap, shadowMatrix, shadows, shadowTexel,
            ground;
    };
    // Indexed by what shaders::meshProgram returns; mus[i] holds the locations of meshProgs[i].
    GLuint meshProgs[shaders::kMeshPrograms] = {};
    MeshUniforms mus[shaders::kMeshPrograms] = {};
    GLint shadowViewProj = -1, shadowWave = -1;
    // shadowFbo is 0 when the driver refused the framebuffer, and that is what hasShadowMap() and
    // execute() test. The texture remains in either case.
    GLuint shadowFbo = 0, shadowTex = 0;
    struct {
        GLint invViewProj, sky, horizon, fogColor, fog, sunDir, sunColor, skyAmb, camPos, time, sea, seaLevel;
    } su{};
    struct {
        GLint viewProj, camRight, camUp, camPos, fogColor, fog, additive;
    } pu{};
    GLint uiScreen = -1, uiTex = -1, uiCoverage = -1;
    // The value last sent to uiCoverage, so drawUi() sets the uniform only when it changes.
    int uiCoverageSet = 0;
    GLuint instanceVbo = 0;
    // Capacities here are in bytes, not in elements, and are kept up to date by ensureCapacity().
    size_t instanceCapacity = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleCorners = 0, particleInst = 0;
    size_t particleCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint whiteTex = 0;
    std::vector<GpuMesh> meshes;  // by library id
    std::vector<GLuint> textures; // by library texture id; 0 not loaded yet
    struct UiTex {
        int id;
        // The Ui's revision of the pixels in tex; uiTexture() uploads again when the two differ.
        uint64_t revision;
        GLuint tex;
    };
    std::vector<UiTex> uiTextures;
    std::vector<UiVertex> uiVerts;
    // Not owned; null when nothing is being recorded.
    FrameRecordWriter* record = nullptr;
    GLint shadowDepthBits = 0; // as the driver made the map, for the record
    DrawBatches batches;
    uint32_t batchTriangles = DrawBatches::kDefaultTriangles;

    bool init();
    void buildPrograms(Log& log);
    void makeShadowMap(Log& log);
    void makeStreams();
    void makeWhiteTexture();
    const GpuMesh& mesh(int id);
    GLuint texture(int id);
    void drawShadow(const FrameCommands& f, FrameStats& stats);
    void drawCamera(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs,
                    FrameStats& stats);
    void clearCamera(const CameraPass& cp, const RenderSettings& rs, FrameStats& stats);
    void setMeshUniforms(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs);
    void drawMeshes(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs,
                    FrameStats& stats);
    void drawSky(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs, FrameStats& stats);
    void drawParticles(const CameraPass& cp, const RenderSettings& rs, FrameStats& stats);
};

namespace {
GLuint uiTexture(GlBackend::State& g, Ui& ui, int id, const UiTexture* t);

// Turns the quads into one vertex array in draw list order, uploads it once, then draws it in runs
// that share a texture. Depth testing is off, so later quads cover earlier ones and the list's
// order decides what is on top.
void drawUi(GlBackend::State& g, Ui& ui, int W, int H, FrameStats& stats) {
    const auto& quads = ui.drawList();
    if (quads.empty()) return;
    // The last camera may have left a smaller viewport, while the UI covers the whole window.
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.uiProg);
    glUniform2f(g.uiScreen, static_cast<float>(W), static_cast<float>(H));
    glUniform1i(g.uiTex, 0);
    glUniform1i(g.uiCoverage, 0);
    // Must agree with the uniform just set to 0, or the loop below could skip a change it needs.
    g.uiCoverageSet = 0;
    // Both the draws and any upload made by uiTexture() bind to the active unit, which has to be
    // the one uTex reads.
    glActiveTexture(GL_TEXTURE0);
    g.uiVerts.clear();
    for (const UiQuad& q : quads) {
        const float r = q.color.r, gg = q.color.g, b = q.color.b, a = q.color.a;
        // Corners a (p0), b (p1.x, p0.y), c (p1), d (p0.x, p1.y), turned about the centre
        // when the quad is rotated (y down: a corner at (dx, dy) goes to
        // (dx cos + dy sin, -dx sin + dy cos)).
        Vec2 pa = q.p0, pb{q.p1.x, q.p0.y}, pc = q.p1, pd{q.p0.x, q.p1.y};
        // Most of the cost is the sine and cosine, so upright quads skip it. As an example, a
        // quarter turn (cos 0, sin 1) sends the offset (1, 0) to (0, -1): with y down, a positive
        // angle turns counter-clockwise on screen.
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
        // Two triangles, a-b-c and a-c-d, written out as six vertices since the UI has no index
        // buffer. The draws below count on exactly six per quad. The uvs stay with their corners,
        // so the image turns with the quad.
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
    // i goes one past the last quad so that the final run is drawn too; the size test comes first
    // and keeps quads[i] in range. For textures 5, 5, 7, i = 2 draws vertices 0 to 11 and i = 3
    // draws 12 to 17.
    for (size_t i = 1; i <= quads.size(); ++i) {
        if (i < quads.size() && quads[i].texture == quads[first].texture) continue;
        const UiTexture* t = ui.texture(quads[first].texture);
        // uiTexture() may upload and bind on its own, but it runs before this bind because it is
        // an argument, so the right texture ends up bound.
        glBindTexture(GL_TEXTURE_2D, uiTexture(g, ui, quads[first].texture, t));
        const int coverage = t && t->alphaOnly ? 1 : 0;
        if (coverage != g.uiCoverageSet) {
            glUniform1i(g.uiCoverage, coverage);
            g.uiCoverageSet = coverage;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((i - first) * 6));
        ++stats.counts().drawCalls;
        stats.counts().triangles += static_cast<long>(i - first) * 2;
        first = i;
    }
    stats.counts().uiQuads = static_cast<int>(quads.size());
    glDisable(GL_BLEND);
}

// `t` is ui.texture(id).
GLuint uiTexture(GlBackend::State& g, Ui& ui, int id, const UiTexture* t) {
    // An id without a texture draws with the white texel, which leaves the quad's plain colour.
    if (!t) return g.whiteTex;
    GlBackend::State::UiTex* e = nullptr;
    for (auto& u : g.uiTextures)
        if (u.id == id) e = &u;
    if (e && e->revision == t->revision) return e->tex; // its pixels may be gone by now
    // An empty size or too few pixel bytes would make glTexImage2D read past the vector. White is
    // returned without storing the revision, so the next use checks again.
    if (t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) *
                             static_cast<size_t>(t->bytesPerPixel()))
        return g.whiteTex;
    if (!e) {
        // The revision is a placeholder, overwritten just below. e points into the vector and
        // holds only until the next push_back, which is why it is not kept beyond this call.
        g.uiTextures.push_back({id, ~uint64_t(0), 0});
        e = &g.uiTextures.back();
        glGenTextures(1, &e->tex);
        glBindTexture(GL_TEXTURE_2D, e->tex);
        // No mipmaps are made for UI textures, and GL's default minifying filter needs them;
        // without this line the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    e->revision = t->revision;
    glBindTexture(GL_TEXTURE_2D, e->tex);
    // Rows are packed tightly. With GL's default alignment of 4, a one-byte texture 5 pixels wide
    // would be read as rows of 8 bytes and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->alphaOnly)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     t->rgba.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->rgba.data());
    // Tells the Ui the pixels are on the GPU. From here on the early return above has to serve
    // this revision without looking at them.
    ui.textureUploaded(id);
    return e->tex;
}

} // namespace

// Runs once, from ready(), and needs a current GL context. A shader that fails to build is logged
// but does not make this return false; only the version check does.
bool GlBackend::State::init() {
    Log& log = *this->log;
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33 and 4.6
    // is 46. OpenGL ES is refused whatever its version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        log.error("renderer: OpenGL 3.3 core is required, found " + std::to_string(epoxy_gl_version()));
        failed = true;
        return false;
    }
    buildPrograms(log);
    makeShadowMap(log);
    makeStreams();
    makeWhiteTexture();
    meshes.reserve(256);
    textures.reserve(64);
    // Room for 1024 quads of six vertices, the same amount uiVbo starts with in makeStreams().
    uiVerts.reserve(6 * 1024);
    ready = true;
    return true;
}

// The shaders and where their uniforms are.
void GlBackend::State::buildPrograms(Log& log) {
    State& g = *this;
    for (int i = 0; i < shaders::kMeshPrograms; ++i)
        g.meshProgs[i] = program(shaders::meshVertex(i).c_str(), shaders::meshFragment(i).c_str(), log);
    g.skyProg = program(shaders::kSkyVertex, shaders::kSkyFragment, log);
    g.particleProg = program(shaders::kParticleVertex, shaders::kParticleFragment, log);
    g.uiProg = program(shaders::kUiVertex, shaders::kUiFragment, log);
    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int i = 0; i < shaders::kMeshPrograms; ++i) {
        const GLuint m = g.meshProgs[i];
        // By position: each lookup must stand at the place of its field in MeshUniforms. A swapped
        // pair would still compile, since they are all GLint.
        g.mus[i] = {U(m, "uViewProj"),   U(m, "uTime"),          U(m, "uWave"),       U(m, "uTex"),
                    U(m, "uFlat"),       U(m, "uCamPos"),        U(m, "uSunDir"),     U(m, "uSunColor"),
                    U(m, "uSkyAmbient"), U(m, "uGroundAmbient"), U(m, "uFogColor"),   U(m, "uFog"),
                    U(m, "uPointCount"), U(m, "uPointPos"),      U(m, "uPointColor"), U(m, "uWaterDeep"),
                    U(m, "uShadowMap"),  U(m, "uShadowMatrix"),  U(m, "uShadows"),    U(m, "uShadowTexel"),
                    U(m, "uGround")};
    }
    // The sky's and the particles' locations are filled by position too, in the order of the
    // fields of su and pu.
    g.su = {U(g.skyProg, "uInvViewProj"), U(g.skyProg, "uSky"),        U(g.skyProg, "uHorizon"),
            U(g.skyProg, "uFogColor"),    U(g.skyProg, "uFog"),        U(g.skyProg, "uSunDir"),
            U(g.skyProg, "uSunColor"),    U(g.skyProg, "uSkyAmbient"), U(g.skyProg, "uCamPos"),
            U(g.skyProg, "uTime"),        U(g.skyProg, "uSea"),        U(g.skyProg, "uSeaLevel")};
    g.pu = {U(g.particleProg, "uViewProj"), U(g.particleProg, "uCamRight"), U(g.particleProg, "uCamUp"),
            U(g.particleProg, "uCamPos"),   U(g.particleProg, "uFogColor"), U(g.particleProg, "uFog"),
            U(g.particleProg, "uAdditive")};
    // The casters use a mesh vertex shader, so they read the same vertex and instance attributes
    // as the camera's draws and can share uploadMesh() and bindInstances().
    g.shadowProg =
        program(shaders::meshVertex(shaders::kMeshPlain * 2).c_str(), shaders::kShadowFragment, log);
    g.shadowViewProj = U(g.shadowProg, "uViewProj");
    g.shadowWave = U(g.shadowProg, "uWave");
    g.uiScreen = U(g.uiProg, "uScreen");
    g.uiTex = U(g.uiProg, "uTex");
    g.uiCoverage = U(g.uiProg, "uCoverage");
}

// The sun's depth map and the framebuffer it is drawn through; none (and a warning) where
// the driver cannot draw into a depth texture.
void GlBackend::State::makeShadowMap(Log& log) {
    State& g = *this;
    glGenTextures(1, &g.shadowTex);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    // 16 bits step the map's 600 units of depth by under a centimetre, finer than the polygon
    // offset the casters are drawn with, at half the memory of 24 (which is stored in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMapSize::kTexels, ShadowMapSize::kTexels, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // With the compare mode below, a lookup returns the result of a depth comparison instead of a
    // depth, and linear filtering blends neighbouring results, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise
    // some drivers report the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log.warning("renderer: no shadow map on this driver; drawing without shadows");
        glDeleteFramebuffers(1, &g.shadowFbo);
        // Zero is the mark for no shadow map: execute() then skips drawShadow().
        g.shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The buffers streamed every frame (instances, particles, the UI's vertices) and the
// sky's empty vertex array.
void GlBackend::State::makeStreams() {
    State& g = *this;
    glGenBuffers(1, &g.instanceVbo);
    glGenVertexArrays(1, &g.emptyVao);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleCorners);
    glGenBuffers(1, &g.particleInst);
    glBindVertexArray(g.particleVao);
    // One billboard as two triangles around the centre, shared by all particles. Attribute 0 has
    // no divisor, so each instance runs through these six corners.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, g.particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleInst);
    // Eight floats, 32 bytes, per particle, so this starts with room for 4096. The floats are
    // split into attributes 1 and 2, four each, and both advance once per particle.
    g.particleCapacity = 4096 * 8 * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.particleCapacity), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    // Room for 1024 quads; ensureCapacity() grows it later. The attribute pointers below stay
    // valid when it does, because they refer to the buffer's name and not to its storage.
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
}

// The texture of untextured draws.
void GlBackend::State::makeWhiteTexture() {
    State& g = *this;
    glGenTextures(1, &g.whiteTex);
    glBindTexture(GL_TEXTURE_2D, g.whiteTex);
    const uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The GL mesh of a library id, uploaded (again) when the library's geometry is newer.
const GpuMesh& GlBackend::State::mesh(int id) {
    // Ids index the vector directly, so it grows to fit. Growing can move the entries, so a
    // returned reference is good only until the next call of mesh().
    if (static_cast<size_t>(id) >= meshes.size()) meshes.resize(static_cast<size_t>(id) + 1);
    GpuMesh& gm = meshes[static_cast<size_t>(id)];
    MeshLibrary::Entry& e = library->entry(id);
    if (gm.version != e.version) {
        // The GPU holds it from now on; the front end keeps only bounds and sizes.
        const MeshData data = library->takeGeometry(id);
        uploadMesh(gm, data);
        // The writer gets geometry at upload, the one moment it is at hand here.
        if (record) record->mesh(id, data);
        gm.version = e.version;
    }
    return gm;
}

// The GL texture of a library texture id, loaded from disk on first use. Ids of 0 and below mean
// untextured. Loading binds the new texture to the active unit, so callers must bind what they get
// back.
GLuint GlBackend::State::texture(int id) {
    if (id <= 0) return whiteTex;
    if (static_cast<size_t>(id) >= textures.size()) textures.resize(static_cast<size_t>(id) + 1, 0);
    GLuint& slot = textures[static_cast<size_t>(id)];
    if (slot) return slot;
    State& g = *this;
    const std::string& name = library->textureName(id);
    Log& log = *this->log;
    std::string file = assetsDir + "/textures/" + name;
    // Names may come with or without the ending: "grass" becomes "grass.png", and "grass.png"
    // stays as it is.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Stands if the file cannot be read. It is then stored in the slot like any other texture, so
    // the warning appears once and the disk is not tried again on each draw.
    GLuint tex = g.whiteTex;
    if (!loadImageRgba(file, w, h, px)) {
        log.warning("renderer: cannot read texture " + file + "; using the plain colour");
        const uint8_t white[4] = {255, 255, 255, 255};
        if (record) record->texture(id, 1, 1, white, false);
    } else {
        if (record) record->texture(id, w, h, px.data(), true);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // Uses the mipmaps just generated, so distant surfaces do not flicker; repeating lets uvs
        // beyond 0 to 1 tile the image.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    slot = tex;
    return slot;
}

// Draws the casters' depth as seen from the sun. It runs before the cameras, whose shaders look
// the result up, and it needs the frame's instances to be uploaded already.
void GlBackend::State::drawShadow(const FrameCommands& f, FrameStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, ShadowMapSize::kTexels, ShadowMapSize::kTexels);
    // glClear obeys both the scissor box and the depth mask, so each has to be in a known state or
    // part of the old map would survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Cleared even when there are no casters: the map then holds the far depth everywhere and last
    // frame's shadows do not linger.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (f.shadowDrawCount > 0) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths away from the sun, more on slopes, so that a lit surface does
        // not shadow itself through rounding.
        glPolygonOffset(1.5f, 3.f);
        glUseProgram(shadowProg);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &f.shadowViewProj[0][0]);
        glUniform3f(shadowWave, 0, 1, 0);
        for (uint32_t i = 0; i < f.shadowDrawCount; ++i) {
            const DrawCommand& c = f.draws[f.firstShadowDraw + i];
            const GpuMesh& gm = mesh(c.state->mesh);
            glBindVertexArray(gm.vao);
            bindInstances(instanceVbo, c.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(c.instanceCount));
            stats.addDraw(static_cast<int>(c.instanceCount), gm.count / 3);
            batches.drawn(static_cast<uint64_t>(gm.count / 3) * c.instanceCount);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// One camera from clear to particles. The order matters: opaque draws fill the depth buffer, the
// sky fills what they left, and transparent draws and particles blend over both.
void GlBackend::State::drawCamera(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs,
                                  FrameStats& stats) {
    const GLint vx = cp.viewport[0], vy = cp.viewport[1];
    const GLsizei vw = cp.viewport[2], vh = cp.viewport[3];
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear, the scissor box does; without it a camera with a small
    // viewport would wipe the others' pictures.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    clearCamera(cp, rs, stats);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, because the sky lies exactly on the far plane, at the depth the buffer was
    // cleared to. A strict less would reject it.
    glDepthFunc(GL_LEQUAL);
    setMeshUniforms(f, cp, rs);
    drawMeshes(f, cp, rs, stats);
    drawParticles(cp, rs, stats);
    // Transparent meshes and particles leave depth writes off, and a depth clear does nothing
    // while they are.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    ++stats.counts().cameras;
}

// The camera's clear: a colour, the depth alone, or nothing. The sky is drawn after the
// opaque things (drawSky), only where they left the far plane.
void GlBackend::State::clearCamera(const CameraPass& cp, const RenderSettings&, FrameStats&) {
    switch (cp.clear) {
    case ClearKind::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearKind::SolidColor:
        glClearColor(cp.background.r, cp.background.g, cp.background.b, cp.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearKind::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearKind::Nothing:
        break;
    }
}

void GlBackend::State::setMeshUniforms(const FrameCommands& f, const CameraPass& cp,
                                       const RenderSettings& rs) {
    State& g = *this;
    const Mat4& viewProj = cp.viewProj;
    const Vec3 camPos = cp.position;
    // The camera's uniforms go to every mesh program; its draws then switch among them.
    for (int i = 0; i < shaders::kMeshPrograms; ++i) {
        const MeshUniforms& mu = g.mus[i];
        glUseProgram(g.meshProgs[i]);
        glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform1f(mu.time, f.time);
        // Still values for a start; drawMeshes() overwrites wave and waterDeep for water draws.
        glUniform3f(mu.wave, 0, 1, 0);
        glUniform4f(mu.waterDeep, 0, 0, 0, 0);
        glUniform1i(mu.tex, 0);
        glUniform3fv(mu.camPos, 1, &camPos[0]);
        glUniform3fv(mu.sunDir, 1, &f.sunDir[0]);
        glUniform3fv(mu.sunColor, 1, &f.sunColor[0]);
        glUniform3fv(mu.skyAmb, 1, &rgb(rs.ambient)[0]);
        glUniform3fv(mu.groundAmb, 1, &rgb(rs.groundAmbient)[0]);
        glUniform3fv(mu.fogColor, 1, &rgb(rs.fogColor)[0]);
        glUniform2f(mu.fog, rs.fogStart, rs.fogEnd);
        glUniform1i(mu.pointCount, static_cast<GLint>(cp.pointCount));
        if (cp.pointCount > 0) {
            glUniform4fv(mu.pointPos, static_cast<GLsizei>(cp.pointCount), &cp.pointPos[0][0]);
            glUniform4fv(mu.pointColor, static_cast<GLsizei>(cp.pointCount), &cp.pointColor[0][0]);
        }
        // Uniform values belong to a program and last until changed, so the switch is sent for
        // frames without shadows too.
        glUniform1i(mu.shadows, f.shadow ? 1 : 0);
        glUniform1i(mu.shadowMap, 1);
        glUniformMatrix4fv(mu.shadowMatrix, 1, GL_FALSE, &f.shadowLookup[0][0]);
        glUniform1f(mu.shadowTexel, 1.f / static_cast<float>(ShadowMapSize::kTexels));
    }
    // The shadow map sits on unit 1 for the whole pass. Unit 0 must be active again afterwards,
    // since drawMeshes() binds its textures without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glActiveTexture(GL_TEXTURE0);
}

// The sky over what the opaque draws left at the far plane: its full-screen triangle lies
// on it, so the depth test spares the shading of every pixel the ground covers.
void GlBackend::State::drawSky(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs,
                               FrameStats& stats) {
    State& g = *this;
    glDisable(GL_BLEND);
    // The depth test stays on but nothing is written: the sky only fills pixels and leaves the
    // depth as it was.
    glDepthMask(GL_FALSE);
    glUseProgram(g.skyProg);
    glUniformMatrix4fv(g.su.invViewProj, 1, GL_FALSE, &cp.invViewProj[0][0]);
    glUniform3fv(g.su.sky, 1, &rgb(rs.sky)[0]);
    glUniform3fv(g.su.horizon, 1, &rgb(rs.horizon)[0]);
    glUniform3fv(g.su.fogColor, 1, &rgb(rs.fogColor)[0]);
    glUniform2f(g.su.fog, rs.fogStart, rs.fogEnd);
    glUniform3fv(g.su.sunDir, 1, &f.sunDir[0]);
    glUniform3fv(g.su.sunColor, 1, &f.sunColor[0]);
    glUniform3fv(g.su.skyAmb, 1, &rgb(rs.ambient)[0]);
    glUniform3fv(g.su.camPos, 1, &cp.position[0]);
    glUniform1f(g.su.time, f.time);
    const SeaView sea = seaInView(f, cp);
    glUniform4fv(g.su.sea, 1, &sea.color[0]);
    glUniform1f(g.su.seaLevel, sea.level);
    // The triangle's corners are made in the vertex shader without attributes, yet the core
    // profile refuses to draw unless some vertex array is bound.
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.counts().drawCalls;
    ++stats.counts().triangles;
}

// The camera's draws in order, changing blending, waves, texture, flat shading and the
// ground's uniforms only where the next draw differs; the sky between the opaque draws and
// the transparent ones.
void GlBackend::State::drawMeshes(const FrameCommands& f, const CameraPass& cp, const RenderSettings& rs,
                                  FrameStats& stats) {
    State& g = *this;
    // These locals mirror the GL state so that unchanged state is not sent again. The starting
    // values of boundTex, flat and prog match no real one, so the first draw sets all three.
    GLuint boundTex = 0;
    int flat = -1;
    bool blending = false, waving = false;
    int prog = -1;
    // True while the sky is still owed. It is drawn before the first transparent mesh, or after
    // the loop when there is none.
    bool sky = cp.clear == ClearKind::Skybox;
    bool culling = false;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The view mirrors z (our +z forward is OpenGL's -z), so a face wound counter-clockwise
    // seen from outside turns clockwise on screen: the faces turned away are GL's front.
    glCullFace(GL_FRONT);
    for (uint32_t i = 0; i < cp.drawCount; ++i) {
        const DrawCommand& c = f.draws[cp.firstDraw + i];
        const DrawState& it = *c.state;
        if (sky && it.transparent) {
            // The sky's triangle must not be culled. drawSky() also switches programs, so prog is
            // reset to make the next lines select the mesh program again.
            glDisable(GL_CULL_FACE);
            culling = false;
            drawSky(f, cp, rs, stats);
            sky = false;
            prog = -1;
        }
        // A draw gets the shadowed program only if the frame has shadows at all; otherwise it uses
        // the cheaper one.
        const int want = shaders::meshProgram(it.terrain, it.water, it.shadowed && f.shadow);
        if (want != prog) {
            // The draw uniforms below are the program's own: set afresh in the next one.
            prog = want;
            glUseProgram(g.meshProgs[prog]);
            // -1 matches neither 0 nor 1 and `waving` forces the wave block, so both are sent to
            // the new program. The texture needs no reset, as bindings belong to the context.
            flat = -1;
            waving = true;
        }
        const MeshUniforms& mu = g.mus[prog];
        // This only ever switches blending on, so the draws must come with the opaque ones first.
        // Depth writes go off with it, so transparent surfaces do not hide each other;
        // drawCamera() restores both.
        if (it.transparent != blending) {
            blending = it.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
        }
        // `waving` says the program may still hold a wave. A still draw after that resets it once,
        // and the still draws that follow skip this block.
        if (it.water || waving) {
            const Vec3 still(0, 1, 0);
            const Vec4 none(0);
            glUniform3fv(mu.wave, 1, it.water ? &it.wave[0] : &still[0]);
            glUniform4fv(mu.waterDeep, 1, it.water ? &it.deep[0] : &none[0]);
            waving = it.water;
        }
        // A first use binds the texture while loading, behind boundTex's back. The new name
        // differs from boundTex, so it is bound and noted here all the same.
        const GLuint tex = texture(it.texture);
        if (tex != boundTex) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTex = tex;
        }
        if (int(it.flat) != flat) {
            flat = int(it.flat);
            glUniform1i(mu.flat, flat);
        }
        if (it.terrain) glUniform4fv(mu.ground, 1, &it.ground[0]);
        if (it.cullBack != culling) {
            culling = it.cullBack;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        // Fetched before the vertex array is bound, because an upload inside mesh() ends with none
        // bound.
        const GpuMesh& gm = mesh(it.mesh);
        glBindVertexArray(gm.vao);
        bindInstances(g.instanceVbo, c.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(c.instanceCount));
        stats.addDraw(static_cast<int>(c.instanceCount), gm.count / 3);
        g.batches.drawn(static_cast<uint64_t>(gm.count / 3) * c.instanceCount);
    }
    glDisable(GL_CULL_FACE);
    // Back to GL's default face, so the mirrored choice above does not leak into other drawing.
    glCullFace(GL_BACK);
    if (sky) drawSky(f, cp, rs, stats);
}

// Particles: soft billboards, blended over everything, no depth writes; alpha-blended
// ones first, then additive ones.
void GlBackend::State::drawParticles(const CameraPass& cp, const RenderSettings& rs, FrameStats& stats) {
    State& g = *this;
    const Mat4& viewProj = cp.viewProj;
    const Vec3 camPos = cp.position;
    const uint32_t total = cp.alphaParticles + cp.additiveParticles;
    if (total == 0) return;
    glUseProgram(g.particleProg);
    glUniformMatrix4fv(g.pu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(g.pu.camRight, 1, &cp.right[0]);
    glUniform3fv(g.pu.camUp, 1, &cp.up[0]);
    glUniform3fv(g.pu.camPos, 1, &camPos[0]);
    glUniform3fv(g.pu.fogColor, 1, &rgb(rs.fogColor)[0]);
    glUniform2f(g.pu.fog, rs.fogStart, rs.fogEnd);
    glBindVertexArray(g.particleVao);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (int pass = 0; pass < 2; ++pass) {
        // The camera's particles lie together in the buffer, alpha-blended ones first. With
        // firstParticle = 100 and 20 alpha-blended, the additive pass starts at 120.
        const size_t first = cp.firstParticle + (pass == 0 ? 0 : cp.alphaParticles);
        const size_t count = pass == 0 ? cp.alphaParticles : cp.additiveParticles;
        if (!count) continue;
        if (pass == 0)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE, GL_ONE);
        glUniform1i(g.pu.additive, pass);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleInst);
        // As with mesh instances, the start is moved through the pointers. For first = 100 the two
        // attributes begin at bytes 3200 and 3216.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(first * 8 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>((first * 8 + 4) * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        ++stats.counts().drawCalls;
        stats.counts().triangles += static_cast<long>(count) * 2;
    }
}

// Makes no GL calls, so it may run before a context exists; ready() does that work. The library
// and the log are kept as pointers and must outlive the backend.
GlBackend::GlBackend(MeshLibrary& meshes, Log& log, std::string assetsDir) : g_(std::make_unique<State>()) {
    g_->library = &meshes;
    g_->log = &log;
    g_->assetsDir = std::move(assetsDir);
}

// Defined here, where State is a complete type, as its owning pointer needs to delete it.
GlBackend::~GlBackend() = default;

// Sets up GL on the first call and repeats the answer afterwards. It must have returned true
// before execute(), which uses the objects init() makes.
bool GlBackend::ready() {
    if (g_->failed) return false;
    return g_->ready || g_->init();
}

bool GlBackend::hasShadowMap() const {
    return g_->shadowFbo != 0;
}

// Runs a frame in a fixed order: free evicted meshes, upload the streams, draw the shadow map, the
// cameras and the UI, then record. Uploads come first because each pass only points into the
// shared buffers.
void GlBackend::execute(const FrameCommands& f, const RenderSettings& rs, int W, int H, Ui& ui,
                        FrameStats& stats) {
    State& g = *g_;
    // Meshes rested or released since the last frame give their memory back (with a
    // software renderer it is the game's own); one drawn again is uploaded again.
    const std::vector<int> evicted = g.library->takeEvicted();
    for (const int id : evicted) {
        // Ids beyond the vector, or without a vertex array, were not uploaded by this backend and
        // hold nothing to free.
        if (static_cast<size_t>(id) >= g.meshes.size()) continue;
        GpuMesh& gm = g.meshes[static_cast<size_t>(id)];
        if (!gm.vao) continue;
        // The element buffer's binding is the vertex array's own.
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        // A size of 0 releases the storage but keeps the names, which uploadMesh() fills again.
        glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
        // Makes mesh() see a version that differs from the library's, so the next draw uploads the
        // geometry.
        gm.version = 0;
        gm.count = 0;
    }
    if (!evicted.empty()) glBindVertexArray(0);
    // Every instance of the frame in one upload; the passes point into it.
    if (!f.instances.empty()) {
        const size_t bytes = f.instances.size() * sizeof(InstanceData);
        ensureCapacity(g.instanceVbo, g.instanceCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());
    }
    if (!f.particles.empty()) {
        const size_t bytes = f.particles.size() * sizeof(float);
        ensureCapacity(g.particleInst, g.particleCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.particles.data());
    }
    g.batches.begin(g.batchTriangles);
    if (f.shadow && g.shadowFbo) g.drawShadow(f, stats);

    // The whole window is cleared to the horizon colour first, because cameras need not cover it
    // all and most kinds of camera clear leave the colour alone.
    glViewport(0, 0, W, H);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(rs.horizon.r, rs.horizon.g, rs.horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraPass& cp : f.cameras)
        g.drawCamera(f, cp, rs, stats);
    stats.counts().culled += f.culled;
    if (f.ui) drawUi(g, ui, W, H, stats);
    glBindVertexArray(0);
    // Closes what begin() opened before the shadow pass; each mesh draw in between reports its
    // triangles through drawn().
    g.batches.end();
    if (g.record) {
        // Asked once and kept, since the driver may store more bits than were requested; 0 means
        // not asked yet.
        if (!g.shadowDepthBits) {
            glBindTexture(GL_TEXTURE_2D, g.shadowTex);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &g.shadowDepthBits);
        }
        // Comes last, so the meshes and textures first used in this frame have already reached the
        // writer.
        g.record->frame(f, rs, W, H, f.shadow && g.shadowFbo, ShadowMapSize::kTexels, g.shadowDepthBits,
                        g.batchTriangles);
    }
}

// Takes effect at the next execute(), which passes the value to batches.begin().
void GlBackend::setBatchTriangles(uint32_t triangles) {
    g_->batchTriangles = triangles;
}

// Null stops the recording. Meshes and textures are handed over only when they are uploaded, so a
// writer has to be set before the first frame to receive them all, and must live as long as it is
// set.
void GlBackend::recordTo(FrameRecordWriter* writer) {
    g_->record = writer;
}

} // namespace sky
