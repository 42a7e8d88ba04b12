// SPDX-License-Identifier: MIT
// The frame benchmark's yardstick: a bare SDL2 + OpenGL 3.3 program that does, frame by
// frame, the GL work the game's renderer did in a recorded run (`skylift --bench-frames N
// --bench-dump FILE`, with `--bench-level L` for a level in flight): the same mesh uploads
// and texture loads at the same frames, the same instances and particles streamed, the
// same shadow pass, cameras, uniforms, state changes, draws and shaders. Everything is read
// into memory before the clock starts; the engine is not linked. It prints the same figures
// as the game's frame benchmark.
//
// Usage: bench_frame_bare FILE [FRAMES [PICTURE.ppm]]   (FRAMES as given to --bench-frames,
// default 600; PICTURE saves the last frame drawn)
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/draw/frame_stats.h"
#include "platform/render/draw_batches.h"
#include "platform/render/frame_record_reader.h"
#include "platform/render/shaders.h"

namespace fr = sky::framerecord;

namespace {

// As the game: the first frames load shaders and meshes and are not measured.
constexpr int kWarmup = 30;

// A vao of 0 marks a slot not uploaded to yet. The count is in indices, not triangles, and stays 0
// until the first upload.
struct Gpu {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}
// The shaders can be deleted right after linking: GL keeps an attached shader until its program
// goes, so only the program has to be kept.
GLuint program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint a = compile(GL_VERTEX_SHADER, vs), b = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    glDeleteShader(a);
    glDeleteShader(b);
    return p;
}

// Into the slot's buffers, made on its first upload, as the game's back end does.
void upload(Gpu& g, const fr::Mesh& m) {
    // A later upload to the same slot keeps these names and only replaces the contents, so draws
    // that refer to the slot need no change.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    // The vertex array must be bound first: it records the element buffer binding, and each
    // attribute pointer records the array buffer bound at that moment.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * 4), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    // A vertex is 12 floats, 48 bytes: three at offset 0, three at 12, two at 24 and four at 32.
    // The shaders' attribute locations 0 to 3 follow the same order.
    constexpr GLsizei st = 48;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(32));
    // Attributes 4 to 9 step once per instance instead of once per vertex. Their pointers are left
    // unset here, because they depend on where a draw's instances begin; pointInstances sets them
    // before each draw.
    for (GLuint i = 4; i <= 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    // Unbinding keeps a later element buffer binding from changing this mesh's vertex array.
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
}
// The texture stays bound to the active unit afterwards. Uploads run at the start of a frame,
// before the cameras choose their textures.
void upload(GLuint& tex, const fr::Texture& t) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    if (t.mipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        // The minifying filter has to be set here too: GL's default one reads mipmaps, and a
        // texture without them would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}
// Aims the six instance attributes at the draw's first instance, since OpenGL 3.3 has no draw call
// that takes a base instance. Locations 4 to 7 take four groups of 16 bytes, 8 and 9 the groups at
// 64 and 80. The pointers go into the vertex array bound at the time, so the mesh's must be bound
// first.
void pointInstances(GLuint buf, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buf);
    constexpr auto st = static_cast<GLsizei>(sizeof(fr::Instance));
    const size_t b = first * sizeof(fr::Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + c * 16));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + 64));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(b + 80));
}
// Fresh storage from the driver each frame (the game orphans its stream buffers too).
void stream(GLuint buf, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buf);
    // Capacity at least doubles when it grows and never shrinks: from 1000 bytes, a need of 1200
    // gives 2000 and a need of 5000 gives 5000. It is the caller's variable, one for each buffer.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // A null pointer asks for new storage of the full capacity, so the copy that follows need not
    // wait for draws still reading last frame's data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The last frame as a binary PPM, to hold beside the game's own screenshot of it.
void savePicture(const std::string& path, int w, int h) {
    // Reads the back buffer, so it has to run before the swap, after which the buffer's contents
    // are undefined.
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // Rows of three-byte pixels must come without padding: by default a row 5 pixels wide would
    // take 16 bytes instead of 15, and the buffer is sized for 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "bench_frame_bare: cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    // GL returns the bottom row first and a PPM starts at the top, so the rows are written in
    // reverse.
    for (int y = h - 1; y >= 0; --y)
        std::fwrite(&px[static_cast<size_t>(y) * static_cast<size_t>(w) * 3], 1, static_cast<size_t>(w) * 3,
                    f);
    std::fclose(f);
}

// The mesh programs' uniforms, looked up once.
struct MeshProgram {
    // One variant of the mesh shader with its uniform locations. A name the variant does not use
    // gets location -1, which GL ignores when it is set; that is why setMeshUniforms can treat all
    // variants alike.
    GLuint id = 0;
    GLint mViewProj, mTime, mWave, mTex, mFlat, mCamPos, mSunDir, mSunColor, mSkyAmb, mGroundAmb, mFogColor,
        mFog, mPointCount, mPointPos, mPointColor, mDeep, mShadowMap, mShadowMatrix, mShadows, mShadowTexel,
        mGround;
    void build(int variant) {
        const GLuint mesh = id =
            program(sky::shaders::meshVertex(variant).c_str(), sky::shaders::meshFragment(variant).c_str());
        auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        mViewProj = U(mesh, "uViewProj"), mTime = U(mesh, "uTime"), mWave = U(mesh, "uWave"),
        mTex = U(mesh, "uTex"), mFlat = U(mesh, "uFlat"), mCamPos = U(mesh, "uCamPos"),
        mSunDir = U(mesh, "uSunDir"), mSunColor = U(mesh, "uSunColor"), mSkyAmb = U(mesh, "uSkyAmbient"),
        mGroundAmb = U(mesh, "uGroundAmbient"), mFogColor = U(mesh, "uFogColor"), mFog = U(mesh, "uFog"),
        mPointCount = U(mesh, "uPointCount"), mPointPos = U(mesh, "uPointPos"),
        mPointColor = U(mesh, "uPointColor"), mDeep = U(mesh, "uWaterDeep"),
        mShadowMap = U(mesh, "uShadowMap"), mShadowMatrix = U(mesh, "uShadowMatrix"),
        mShadows = U(mesh, "uShadows"), mShadowTexel = U(mesh, "uShadowTexel"), mGround = U(mesh, "uGround");
    }
};

// The shaders' uniforms, looked up once.
struct Programs {
    // The index is the variant number given to the shader sources, and drawMeshes uses the result
    // of meshProgram as the same index.
    MeshProgram meshes[sky::shaders::kMeshPrograms];
    GLuint skyDome = 0, particles = 0, shadow = 0;
    GLint sInvViewProj, sSky, sHorizon, sFogColor, sFog, sSunDir, sSunColor, sSkyAmb, sCamPos, sTime, sSea,
        sSeaLevel;
    GLint pViewProj, pRight, pUp, pCamPos, pFogColor, pFog, pAdditive;
    GLint shViewProj, shWave;

    void build() {
        for (int i = 0; i < sky::shaders::kMeshPrograms; ++i)
            meshes[i].build(i);
        skyDome = program(sky::shaders::kSkyVertex, sky::shaders::kSkyFragment);
        particles = program(sky::shaders::kParticleVertex, sky::shaders::kParticleFragment);
        // The depth pass takes a mesh vertex shader, so casters read the same vertex and instance
        // attributes as in the camera passes and need no buffers of their own.
        shadow = program(sky::shaders::meshVertex(sky::shaders::kMeshPlain * 2).c_str(),
                         sky::shaders::kShadowFragment);
        auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        sInvViewProj = U(skyDome, "uInvViewProj"), sSky = U(skyDome, "uSky"),
        sHorizon = U(skyDome, "uHorizon"), sFogColor = U(skyDome, "uFogColor"), sFog = U(skyDome, "uFog"),
        sSunDir = U(skyDome, "uSunDir"), sSunColor = U(skyDome, "uSunColor"),
        sSkyAmb = U(skyDome, "uSkyAmbient"), sCamPos = U(skyDome, "uCamPos"), sTime = U(skyDome, "uTime"),
        sSea = U(skyDome, "uSea"), sSeaLevel = U(skyDome, "uSeaLevel");
        pViewProj = U(particles, "uViewProj"), pRight = U(particles, "uCamRight"),
        pUp = U(particles, "uCamUp"), pCamPos = U(particles, "uCamPos"),
        pFogColor = U(particles, "uFogColor"), pFog = U(particles, "uFog"),
        pAdditive = U(particles, "uAdditive");
        shViewProj = U(shadow, "uViewProj"), shWave = U(shadow, "uWave");
    }
};

// A window and an OpenGL 3.3 core context the size of the recorded frames; false (and
// the reason on stderr) when there is none.
bool openWindow(int w, int h, SDL_Window*& win) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_frame_bare: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
    // Creating the context also makes it current on this thread, so GL calls work from here on and
    // the handle need not be kept.
    if (!win || !SDL_GL_CreateContext(win)) {
        std::fprintf(stderr, "bench_frame_bare: %s\n", SDL_GetError());
        return false;
    }
    // No waiting for the display's refresh; otherwise the frame times would measure the monitor
    // and not the work.
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Replays a record's frames with the GL calls the game's back end makes for them.
class Replay {
  public:
    // Only a reference is kept, so the record must outlive the replay. Uploads read mesh and
    // texture data straight from it.
    explicit Replay(const fr::Record& rec) : rec_(rec) {}

    // Needs a current GL context and must run once before the first drawFrame, which indexes the
    // slots and uses the programs and buffers made here.
    void prepare() {
        makeSlots();
        programs_.build();
        makeBuffers();
        makeShadowMap();
    }

    // Uploads and streams come first, because the shadow pass and every camera draw from them; the
    // shadow map comes before the cameras, which sample it. The two counters start again each
    // frame, so after a run they hold the last frame's figures.
    void drawFrame(const fr::Frame& f, int width, int height) {
        triangles = 0;
        draws = 0;
        // The batch counter gets the frame's recorded limit here and hears of each instanced mesh
        // draw until end; sky and particle draws are not reported to it.
        batches_.begin(f.batchTriangles);
        uploadAndStream(f);
        // When no shadow map was made, the framebuffer name is 0, which is the window's own; the
        // test keeps the depth pass from drawing there.
        if (f.shadow && shadowFbo_) drawShadowPass(f);
        // The shadow pass leaves the viewport at the map's size. Scissor and depth mask are reset
        // because both limit what a clear reaches.
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const fr::CameraPass& c : f.cameras)
            drawCamera(c);
        glBindVertexArray(0);
        batches_.end();
    }

    long triangles = 0;
    int draws = 0;

  private:
    // Every mesh and texture slot any frame uploads to.
    void makeSlots() {
        // Finds the highest slot of each kind so that drawing can index without growing the lists.
        // Uploads to mesh slots 0, 3 and 7 give 8 entries, of which the unused ones stay empty;
        // with no uploads there is still one entry.
        int maxMesh = 0, maxTexture = 0;
        for (const fr::Frame& f : rec_.frames)
            for (const fr::Upload& u : f.uploads)
                (u.mesh ? maxMesh : maxTexture) = std::max(u.mesh ? maxMesh : maxTexture, u.slot);
        meshes_.resize(static_cast<size_t>(maxMesh) + 1);
        textures_.assign(static_cast<size_t>(maxTexture) + 1, 0);
    }

    // The instance stream, the sky's empty vertex array and the particles' quad and stream.
    void makeBuffers() {
        // The core profile draws nothing without a vertex array bound, even for the sky, which
        // reads no attributes.
        glGenVertexArrays(1, &emptyVao_);
        glGenBuffers(1, &instBuf_);
        glGenVertexArrays(1, &partVao_);
        glGenBuffers(1, &partCorners_);
        glGenBuffers(1, &partBuf_);
        glBindVertexArray(partVao_);
        // Two triangles covering the square from -1 to 1, shared by all particles and stretched
        // along the camera's axes in the shader.
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glBindBuffer(GL_ARRAY_BUFFER, partCorners_);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, partBuf_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(partCapacity_), nullptr, GL_STREAM_DRAW);
        // A particle is 8 floats, 32 bytes, read as two groups of four. The divisor of 1 moves on
        // by one particle per instance, while the corners at location 0 move on per vertex.
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        glVertexAttribDivisor(2, 1);
        glBindVertexArray(0);
    }

    // The sun's depth map at the size and depth the record's frames used.
    void makeShadowMap() {
        // One map serves the whole replay. If shadowed frames differ in size or depth, the last
        // one in the record decides; 24 bits is the starting value.
        int depthBits = 24;
        for (const fr::Frame& f : rec_.frames)
            if (f.shadow) {
                mapSize_ = f.shadowMapSize;
                depthBits = f.shadowDepthBits;
            }
        // A record without shadowed frames leaves both names at 0, and drawFrame then skips the
        // shadow pass.
        if (mapSize_ <= 0) return;
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0,
                     depthBits == 16   ? GL_DEPTH_COMPONENT16
                     : depthBits == 32 ? GL_DEPTH_COMPONENT32
                                       : GL_DEPTH_COMPONENT24,
                     mapSize_, mapSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, the sampler returns the result of testing a depth against the map,
        // not the stored depth. Linear filtering then blends neighbouring results, which softens
        // the edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // The framebuffer has depth only. Without turning colour output and reading off, OpenGL
        // 3.3 would treat it as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // One recorded draw of a mesh's instances, counted as the game's report counts it.
    void drawInstanced(const fr::Draw& d) {
        // Binding the mesh's vertex array comes before pointInstances, which writes into whichever
        // one is bound.
        const Gpu& g = meshes_[static_cast<size_t>(d.mesh)];
        glBindVertexArray(g.vao);
        pointInstances(instBuf_, d.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(d.instanceCount));
        ++draws;
        // Three indices make a triangle: 36 indices and 10 instances count as 1 draw and 120
        // triangles.
        triangles += static_cast<long>(g.count / 3) * static_cast<long>(d.instanceCount);
        batches_.drawn(static_cast<uint64_t>(g.count / 3) * d.instanceCount);
    }

    void uploadAndStream(const fr::Frame& f) {
        // An upload names two places: the slot it fills, which draws refer to, and the index of
        // its data in the record. Several uploads can fill one slot over time, and the latest
        // counts.
        for (const fr::Upload& u : f.uploads) {
            if (u.mesh)
                upload(meshes_[static_cast<size_t>(u.slot)], rec_.meshes[u.index]);
            else
                upload(textures_[static_cast<size_t>(u.slot)], rec_.textures[u.index]);
        }
        // All the frame's instances go up in one piece; shadow and camera draws each pick their
        // range by firstInstance. An empty list leaves the buffer alone.
        if (!f.instances.empty())
            stream(instBuf_, instCapacity_, f.instances.data(), f.instances.size() * sizeof(fr::Instance));
        if (!f.particles.empty())
            stream(partBuf_, partCapacity_, f.particles.data(), f.particles.size() * sizeof(float));
    }

    void drawShadowPass(const fr::Frame& f) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, mapSize_, mapSize_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        // The map is cleared even when nothing casts a shadow, or the cameras would still see the
        // shadows of an earlier frame.
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!f.shadowDraws.empty()) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_BLEND);
            // Pushes the stored depths slightly away from the light, more on steep surfaces, so
            // that lit faces do not shadow themselves.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.f);
            glUseProgram(programs_.shadow);
            glUniformMatrix4fv(programs_.shViewProj, 1, GL_FALSE, &f.shadowViewProj[0][0]);
            glUniform3f(programs_.shWave, 0, 1, 0);
            for (const fr::Draw& d : f.shadowDraws)
                drawInstanced(d);
            // Left on, the offset would also shift the depths of the camera passes.
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws one camera in the order GL state requires: limit the area, clear, set the shared
    // uniforms, then meshes with the sky among them, and particles last over the finished scene.
    void drawCamera(const fr::CameraPass& c) {
        const fr::CameraState& cs = c.state;
        glViewport(cs.viewport[0], cs.viewport[1], cs.viewport[2], cs.viewport[3]);
        // A clear ignores the viewport but obeys the scissor box, so this confines a camera's
        // clear to its own rectangle and spares what other cameras drew.
        glEnable(GL_SCISSOR_TEST);
        glScissor(cs.viewport[0], cs.viewport[1], cs.viewport[2], cs.viewport[3]);
        // A depth clear has no effect while depth writes are off.
        glDepthMask(GL_TRUE);
        clearCamera(cs);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        setMeshUniforms(cs);
        drawMeshes(c);
        drawParticles(cs);
        // Puts back the state the next camera or frame starts from: particles and transparent
        // meshes leave depth writes off and blending on.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    // The camera's clear: a colour, the depth alone, or nothing; the sky comes after the
    // opaque draws (drawSky).
    void clearCamera(const fr::CameraState& cs) {
        if (cs.clear == fr::ClearSky) {
            // The colour is left alone here because the sky will cover whatever the opaque draws
            // do not.
            glClear(GL_DEPTH_BUFFER_BIT);
        } else if (cs.clear == fr::ClearColor) {
            glClearColor(cs.background.r, cs.background.g, cs.background.b, cs.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cs.clear == fr::ClearDepth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }

    // Where the opaque draws left the far plane.
    void drawSky(const fr::CameraState& cs) {
        // The less-or-equal depth test set by drawCamera lets the sky through only where nothing
        // nearer was drawn, which saves shading hidden pixels. Depth writes are off, so the sky
        // leaves the depth buffer as it was.
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(programs_.skyDome);
        glUniformMatrix4fv(programs_.sInvViewProj, 1, GL_FALSE, &cs.invViewProj[0][0]);
        glUniform3fv(programs_.sSky, 1, &cs.sky[0]);
        glUniform3fv(programs_.sHorizon, 1, &cs.horizon[0]);
        glUniform3fv(programs_.sFogColor, 1, &cs.fogColor[0]);
        glUniform2f(programs_.sFog, cs.fog.x, cs.fog.y);
        glUniform3fv(programs_.sSunDir, 1, &cs.sunDir[0]);
        glUniform3fv(programs_.sSunColor, 1, &cs.sunColor[0]);
        glUniform3fv(programs_.sSkyAmb, 1, &cs.ambient[0]);
        glUniform3fv(programs_.sCamPos, 1, &cs.camPos[0]);
        glUniform1f(programs_.sTime, cs.time);
        glUniform4fv(programs_.sSea, 1, &cs.sea[0]);
        glUniform1f(programs_.sSeaLevel, cs.fog.z);
        // Three vertices without attributes: the vertex shader makes a single triangle, counted as
        // one draw and one triangle.
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++draws;
        ++triangles;
    }

    void setMeshUniforms(const fr::CameraState& cs) {
        // Uniform values belong to a program, so the camera's values go to every variant up front.
        // drawMeshes can then switch programs without sending them again.
        for (const MeshProgram& p : programs_.meshes) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.mViewProj, 1, GL_FALSE, &cs.viewProj[0][0]);
            glUniform1f(p.mTime, cs.time);
            glUniform3f(p.mWave, 0, 1, 0);
            glUniform4f(p.mDeep, 0, 0, 0, 0);
            glUniform1i(p.mTex, 0);
            glUniform3fv(p.mCamPos, 1, &cs.camPos[0]);
            glUniform3fv(p.mSunDir, 1, &cs.sunDir[0]);
            glUniform3fv(p.mSunColor, 1, &cs.sunColor[0]);
            glUniform3fv(p.mSkyAmb, 1, &cs.ambient[0]);
            glUniform3fv(p.mGroundAmb, 1, &cs.groundAmbient[0]);
            glUniform3fv(p.mFogColor, 1, &cs.fogColor[0]);
            glUniform2f(p.mFog, cs.fog.x, cs.fog.y);
            glUniform1i(p.mPointCount, cs.pointCount);
            // Without point lights the arrays keep their old contents; the count of 0 has already
            // been sent.
            if (cs.pointCount > 0) {
                glUniform4fv(p.mPointPos, cs.pointCount, &cs.pointPos[0][0]);
                glUniform4fv(p.mPointColor, cs.pointCount, &cs.pointColor[0][0]);
            }
            glUniform1i(p.mShadows, cs.shadows);
            // Samplers hold texture unit numbers: the mesh texture is on unit 0 and the shadow map
            // on unit 1.
            glUniform1i(p.mShadowMap, 1);
            glUniformMatrix4fv(p.mShadowMatrix, 1, GL_FALSE, &cs.shadowLookup[0][0]);
            glUniform1f(p.mShadowTexel, cs.shadowTexel);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // Unit 0 has to be active again, because drawMeshes binds each draw's texture to the
        // active unit.
        glActiveTexture(GL_TEXTURE0);
    }

    // The camera's draws in order, changing blending, waves, texture, flat shading and the
    // ground's uniforms only where the next draw differs.
    void drawMeshes(const fr::CameraPass& c) {
        // These variables mirror the GL state so that unchanged settings are not sent again. A
        // value of -1 means unknown and forces the first change; the false ones match the two
        // disables below.
        GLuint bound = 0;
        int flat = -1;
        bool blending = false, waving = false;
        int prog = -1;
        bool sky = c.state.clear == fr::ClearSky;
        bool culling = false;
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_FRONT); // as the game: the view mirrors z
        for (const fr::Draw& d : c.draws) {
            const bool transparent = d.flags & fr::DrawTransparent, water = d.flags & fr::DrawWater,
                       terrain = d.flags & fr::DrawTerrain;
            // The sky goes in just before the first transparent draw, because transparent surfaces
            // must blend over it. For opaque, opaque, transparent it is drawn third. Culling is
            // turned off first, so that the sky's triangle cannot be dropped.
            if (sky && transparent) {
                glDisable(GL_CULL_FACE);
                culling = false;
                drawSky(c.state);
                sky = false;
                // The sky left its own program in use, so the mesh program must be selected again
                // even if the variant is the same.
                prog = -1;
            }
            const int want = sky::shaders::meshProgram(terrain, water, d.flags & fr::DrawShadowed);
            if (want != prog) {
                prog = want;
                glUseProgram(programs_.meshes[prog].id);
                // The remembered flat and wave settings were sent to the previous program, not
                // this one. Both are marked as out of date, so the next checks send them again.
                flat = -1;
                waving = true;
            }
            const MeshProgram& p = programs_.meshes[prog];
            if (transparent != blending) {
                blending = transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                }
            }
            // Water sends its own wave and deep values on every draw. The first other draw after
            // water resets them, and later ones send nothing: for water, rock, rock only the first
            // two draws set these uniforms.
            if (water || waving) {
                const glm::vec3 still(0, 1, 0);
                const glm::vec4 none(0);
                glUniform3fv(p.mWave, 1, water ? &d.wave[0] : &still[0]);
                glUniform4fv(p.mDeep, 1, water ? &d.deep[0] : &none[0]);
                waving = water;
            }
            const GLuint tex = textures_[static_cast<size_t>(d.texture)];
            if (tex != bound) {
                glBindTexture(GL_TEXTURE_2D, tex);
                bound = tex;
            }
            const int isFlat = (d.flags & fr::DrawFlat) ? 1 : 0;
            if (isFlat != flat) {
                flat = isFlat;
                glUniform1i(p.mFlat, flat);
            }
            // The ground values are sent for every terrain draw, without comparing them with the
            // last ones.
            if (terrain) glUniform4fv(p.mGround, 1, &d.ground[0]);
            const bool cull = d.flags & fr::DrawCullBack;
            if (cull != culling) {
                culling = cull;
                if (culling)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            drawInstanced(d);
        }
        glDisable(GL_CULL_FACE);
        // Back to GL's default face, so the reversed setting stays within this method.
        glCullFace(GL_BACK);
        // With no transparent draw in the list, the sky has not been drawn yet and comes after all
        // the opaque ones.
        if (sky) drawSky(c.state);
    }

    // Alpha-blended particles, then additive ones.
    void drawParticles(const fr::CameraState& cs) {
        // The camera's particles lie together in the stream, alpha-blended ones first and additive
        // ones straight after.
        const uint32_t total = cs.alphaParticles + cs.additiveParticles;
        if (total == 0) return;
        const Programs& p = programs_;
        glUseProgram(p.particles);
        glUniformMatrix4fv(p.pViewProj, 1, GL_FALSE, &cs.viewProj[0][0]);
        glUniform3fv(p.pRight, 1, &cs.camRight[0]);
        glUniform3fv(p.pUp, 1, &cs.camUp[0]);
        glUniform3fv(p.pCamPos, 1, &cs.camPos[0]);
        glUniform3fv(p.pFogColor, 1, &cs.fogColor[0]);
        glUniform2f(p.pFog, cs.fog.x, cs.fog.y);
        glBindVertexArray(partVao_);
        glEnable(GL_BLEND);
        // Particles are still tested against the scene's depth but write none, so they do not cut
        // holes in each other.
        glDepthMask(GL_FALSE);
        for (int pass = 0; pass < 2; ++pass) {
            // With firstParticle 100, 30 alpha and 20 additive particles, the first pass draws 30
            // from 100 and the second 20 from 130.
            const size_t first = cs.firstParticle + (pass == 0 ? 0 : cs.alphaParticles);
            const size_t count = pass == 0 ? cs.alphaParticles : cs.additiveParticles;
            if (!count) continue;
            if (pass == 0)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_ONE, GL_ONE);
            glUniform1i(p.pAdditive, pass);
            glBindBuffer(GL_ARRAY_BUFFER, partBuf_);
            // Moves both pointers to the pass's first particle, as pointInstances does for meshes:
            // particle 130 begins at byte 4160. The stream buffer must be bound just before, since
            // the pointers record it.
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(first * 32));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(first * 32 + 16));
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
            ++draws;
            // Each particle is a quad of two triangles.
            triangles += static_cast<long>(count) * 2;
        }
    }

    const fr::Record& rec_;
    Programs programs_;
    std::vector<Gpu> meshes_;
    std::vector<GLuint> textures_;
    GLuint emptyVao_ = 0, instBuf_ = 0, partVao_ = 0, partCorners_ = 0, partBuf_ = 0;
    // Room for 4096 particles of 8 floats at the start, 131072 bytes. The instance stream starts
    // at 0 and takes its size from the first frame that has instances.
    size_t instCapacity_ = 0, partCapacity_ = 4096 * 8 * sizeof(float);
    int mapSize_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    sky::DrawBatches batches_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_frame_bare FILE [FRAMES [PICTURE.ppm]]\n"
                             "FILE is written by skylift --bench-frames N --bench-dump FILE\n");
        return 2;
    }
    // Text that is not a number becomes 0 and is raised to 1, so at least one frame is measured.
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 600;
    const std::string shot = argc > 3 ? argv[3] : "";
    fr::Record rec;
    std::string error;
    if (!fr::readRecord(argv[1], rec, error)) {
        std::fprintf(stderr, "bench_frame_bare: %s\n", error.c_str());
        return 1;
    }
    // Frames 0 to 30 are not measured, hence the extra 1: for 600 measured frames the record must
    // hold 631. Checking before the window opens means a short record fails at once.
    const size_t needed = static_cast<size_t>(frames) + kWarmup + 1;
    if (rec.frames.size() < needed) {
        std::fprintf(stderr, "bench_frame_bare: %s holds %zu frames, %zu needed for %d measured\n", argv[1],
                     rec.frames.size(), needed, frames);
        return 1;
    }
    // The first frame's size is used for the window and for every frame.
    const int W = rec.frames[0].width, H = rec.frames[0].height;
    SDL_Window* win = nullptr;
    if (!openWindow(W, H, win)) return 1;

    Replay replay(rec);
    // The slots, shaders and buffers are made before the clock starts; the recorded uploads are
    // not, and happen in the frames they belong to.
    replay.prepare();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    for (size_t fi = 0; fi < needed; ++fi) {
        SDL_Event ev;
        // Events are taken off the queue and dropped, so the window system does not take the
        // program for hung.
        while (SDL_PollEvent(&ev)) {
        }
        replay.drawFrame(rec.frames[fi], W, H);
        // Taken before the swap, while the back buffer still holds the picture.
        if (!shot.empty() && fi + 1 == needed) savePicture(shot, W, H);
        SDL_GL_SwapWindow(win);
        const auto now = std::chrono::steady_clock::now();
        // A time runs from the end of one swap to the end of the next, so it covers drawing,
        // swapping and any waiting for the driver. Frame 31 is the first one kept.
        if (fi > kWarmup) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const sky::FrameTimeStats s = sky::computeFrameStats(times);
    // Percentiles cover all measured frames, but the draws and triangles are those of the last
    // frame only.
    std::printf(
        "frames %d  p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  hitches %d  (%dx%d, %d draws, %ld "
        "triangles, bare)\n",
        frames, s.p50, s.p90, s.p99, s.max, s.hitches, W, H, replay.draws, replay.triangles);
    SDL_Quit();
    return 0;
}
