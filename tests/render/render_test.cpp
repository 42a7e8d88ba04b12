// SPDX-License-Identifier: MIT
// The renderer's scene-side behaviour, without a window: materials, cameras, particles,
// meshes, scene settings and the frame statistics.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/settings.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/water.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"
#include "platform/window/window.h"

using namespace sky;

namespace {

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-render-cfg");
}

class RenderScene : public testing::Test {
  protected:
    Engine e{quiet()};
    bool build(const char* json, std::string* err = nullptr) {
        std::string error;
        bool ok = e.scenes().buildJson(Json::parse(json), "test.json", error);
        if (err) *err = error;
        return ok;
    }
    template <class T> T& on(const char* path) {
        SceneObject* o = e.findPath(path);
        EXPECT_TRUE(o) << path;
        T* b = o ? o->getBehaviour<T>() : nullptr;
        EXPECT_TRUE(b) << path;
        return *b;
    }
};

TEST_F(RenderScene, ShowcaseLoadsWithoutAWindow) {
    ASSERT_TRUE(e.scenes().loadScene("showcase"));
    e.frame(1.f / 60);
    EXPECT_FALSE(e.window().isOpen());
    EXPECT_GE(e.drawLists().tracked(Drawable::Camera).size(), 2u);
    EXPECT_GE(e.drawLists().tracked(Drawable::Light).size(), 4u);
    EXPECT_EQ(e.drawLists().tracked(Drawable::Terrain).size(), 1u);
    EXPECT_EQ(e.drawLists().tracked(Drawable::Water).size(), 1u);
    EXPECT_GE(e.drawLists().tracked(Drawable::Particles).size(), 2u);
    EXPECT_GT(e.drawLists().tracked(Drawable::Mesh).size(), 50u);
    EXPECT_FLOAT_EQ(e.renderer().settings().fogStart, 150);
    EXPECT_FLOAT_EQ(e.renderer().settings().fogEnd, 900);
    // The terrain generator gave the flat plateau the scene's objects stand on.
    auto* t = e.findBehaviour<Terrain>();
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->sampleHeight(Vec3(0, 0, 20)), 14.4f, 0.05f);
}

TEST_F(RenderScene, ComponentFieldsReadByNameAndBadValuesFailTheLoad) {
    ASSERT_TRUE(build(R"({"objects": [
        {"name": "Cam", "behaviours": [{"class": "Camera", "fields": {"clearFlags": "SolidColor",
            "cullingMask": 256, "orthographic": true, "orthographicSize": 10, "near": 1, "far": 50}}]},
        {"name": "Sun", "behaviours": [{"class": "Light", "fields": {"type": "Directional", "intensity": 0.5}}]},
        {"name": "Fx", "behaviours": [{"class": "ParticleSystem", "fields": {"shape": "Sphere", "playOnAwake": false}}]}
    ]})"));
    auto& cam = on<Camera>("Cam");
    EXPECT_EQ(cam.clearFlags, CameraClear::SolidColor);
    EXPECT_TRUE(cam.draws(8));
    EXPECT_FALSE(cam.draws(0));
    EXPECT_EQ(on<Light>("Sun").type, LightType::Directional);
    EXPECT_EQ(on<ParticleSystem>("Fx").shape, ParticleShape::Sphere);
    EXPECT_FALSE(on<ParticleSystem>("Fx").isPlaying());

    std::string err;
    EXPECT_FALSE(build(
        R"({"objects": [{"name": "L", "behaviours": [{"class": "Light", "fields": {"type": "Spotty"}}]}]})",
        &err));
    EXPECT_NE(err.find("Spotty"), std::string::npos) << err;
    EXPECT_FALSE(build(
        R"({"objects": [{"name": "M", "behaviours": [{"class": "MeshRenderer", "fields": {"colour": [1,0,0]}}]}]})",
        &err));
}

TEST_F(RenderScene, PerRendererMaterialCopyLeavesTheSharedOneAlone) {
    ASSERT_TRUE(build(R"({"objects": [
        {"name": "A", "behaviours": [{"class": "MeshRenderer", "fields": {"material": "Beacon"}}]},
        {"name": "B", "behaviours": [{"class": "MeshRenderer", "fields": {"material": "Beacon"}}]},
        {"name": "Own", "behaviours": [{"class": "MeshRenderer", "fields": {"color": "#ff0000"}}]}
    ]})"));
    auto& a = on<MeshRenderer>("A");
    auto& b = on<MeshRenderer>("B");
    EXPECT_EQ(&a.sharedMaterial(), &b.sharedMaterial());
    EXPECT_TRUE(a.drawMaterial().emission());

    a.material().disableKeyword("_EMISSION");
    a.material().setColor("_Color", Color(0, 1, 0));
    EXPECT_FALSE(a.drawMaterial().emission());
    EXPECT_EQ(a.drawMaterial().color, Color(0, 1, 0));
    EXPECT_TRUE(b.drawMaterial().emission()) << "the shared material changed";
    EXPECT_TRUE(b.sharedMaterial().isKeywordEnabled("_EMISSION"));

    // A swap drops the copy and draws the new shared material.
    EXPECT_TRUE(a.setMaterial("BeaconOff"));
    EXPECT_FALSE(a.hasInstanceMaterial());
    EXPECT_FALSE(a.drawMaterial().emission());
    EXPECT_EQ(a.drawMaterial().name, "BeaconOff");
    // An unknown name is logged and changes nothing.
    EXPECT_FALSE(a.setMaterial("NoSuchMaterial"));
    EXPECT_EQ(a.drawMaterial().name, "BeaconOff");
    EXPECT_TRUE(e.log().contains("NoSuchMaterial"));

    // Without a shared material, the fields are the material, and later field edits show.
    auto& own = on<MeshRenderer>("Own");
    own.color = Color(0, 0, 1);
    own.emission = true;
    EXPECT_EQ(own.drawMaterial().color, Color(0, 0, 1));
    EXPECT_TRUE(own.drawMaterial().emission());
    own.material().setColor("_EmissionColor", Color(1, 1, 0));
    EXPECT_EQ(own.drawMaterial().emissionColor, Color(1, 1, 0));
}

TEST_F(RenderScene, UnknownSharedMaterialFallsBackToTheOwnColour) {
    ASSERT_TRUE(build(R"({"objects": [{"name": "A", "behaviours": [{"class": "MeshRenderer",
        "fields": {"material": "Missing", "color": "#00ff00"}}]}]})"));
    EXPECT_TRUE(e.log().contains("Missing"));
    EXPECT_EQ(on<MeshRenderer>("A").drawMaterial().color, Color(0, 1, 0));
}

TEST_F(RenderScene, OnlyActiveEnabledComponentsAreTracked) {
    ASSERT_TRUE(build(R"({"objects": [
        {"name": "Lamp", "behaviours": [{"class": "Light"}]},
        {"name": "Off", "active": false, "behaviours": [{"class": "MeshRenderer"}]}
    ]})"));
    auto& lights = e.drawLists().tracked(Drawable::Light);
    ASSERT_EQ(lights.size(), 1u);
    on<Light>("Lamp").setEnabled(false);
    EXPECT_TRUE(lights.empty());
    EXPECT_TRUE(e.drawLists().tracked(Drawable::Mesh).empty());
    e.findPath("Off")->setActive(true);
    EXPECT_EQ(e.drawLists().tracked(Drawable::Mesh).size(), 1u);
    e.destroy(*e.findPath("Off"));
    e.frame(1.f / 60);
    EXPECT_TRUE(e.drawLists().tracked(Drawable::Mesh).empty());
}

// ---- cameras ----

TEST_F(RenderScene, CameraProjectsOurAxesTheRightWayRound) {
    ASSERT_TRUE(build(R"({"objects": [{"name": "Cam", "position": [0, 0, 0],
        "behaviours": [{"class": "Camera", "fields": {"fieldOfView": 60}}]}]})"));
    auto& cam = on<Camera>("Cam");
    // Headless reports a 1280x720 drawable.
    Vec3 c = cam.worldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_NEAR(c.x, 640, 0.5f);
    EXPECT_NEAR(c.y, 360, 0.5f);
    EXPECT_NEAR(c.z, 10, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint(Vec3(1, 0, 10)).x, 640) << "+x must be on the right";
    EXPECT_GT(cam.worldToScreenPoint(Vec3(0, 1, 10)).y, 360) << "+y must be up";
    Ray r = cam.screenPointToRay(Vec2(640, 360));
    EXPECT_NEAR(r.direction.z, 1, 1e-4f);
    // A positive yaw turns the view to the right: the world's +x is now ahead.
    cam.transform().setEulerAngles(Vec3(0, 90, 0));
    EXPECT_NEAR(cam.worldToScreenPoint(Vec3(10, 0, 0)).x, 640, 0.5f);
    EXPECT_GT(cam.worldToScreenPoint(Vec3(10, 0, 0)).z, 0);
    Ray side = cam.screenPointToRay(Vec2(1280, 360));
    EXPECT_LT(side.direction.z, 0) << "the right edge of a camera facing +x looks towards -z";
}

TEST(CameraViewport, RectAndPixelRect) {
    struct Case {
        Vec4 rect, pixelRect, expect;
    } cases[] = {
        {{0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 1280, 720}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}, {640, 360, 640, 360}},
        {{0.8f, 0, 0.5f, 1.2f}, {0, 0, 0, 0}, {1024, 0, 256, 720}}, // clipped to the window
        {{0, 0, 1, 1}, {1060, 500, 200, 200}, {1060, 500, 200, 200}},
        {{0, 0, 1, 1}, {-16, -32, 200, 200}, {1064, 488, 200, 200}}, // from the top-right corner
    };
    Engine e(quiet());
    auto& cam = e.createObject("Cam").addBehaviour<Camera>();
    for (auto& c : cases) {
        cam.rect = c.rect;
        cam.pixelRect = c.pixelRect;
        Vec4 v = cam.viewportPixels(1280, 720);
        EXPECT_EQ(v, c.expect) << c.rect.x << "," << c.rect.y;
    }
}

// ---- particles ----

TEST_F(RenderScene, ParticlesComeAndGoWithoutAWindow) {
    ASSERT_TRUE(build(R"({"objects": [{"name": "Fx", "behaviours": [{"class": "ParticleSystem", "fields": {
        "emissionRate": 100, "burstCount": 20, "startLifetime": 0.5, "duration": 1, "looping": false,
        "startSpeed": 2, "gravityModifier": 1, "maxParticles": 1000}}]}]})"));
    auto& ps = on<ParticleSystem>("Fx");
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 20); // the burst at once
    for (int i = 0; i < 15; ++i)
        e.frame(1.f / 60); // 0.25 s
    EXPECT_NEAR(ps.particleCount(), 20 + 25, 2);
    // Lifetime 0.5 s: the burst is gone after it, the rate keeps about 50 alive.
    for (int i = 0; i < 30; ++i)
        e.frame(1.f / 60);
    EXPECT_NEAR(ps.particleCount(), 50, 3);
    // Gravity pulls them down from an upward start, and they move with their speed.
    {
        auto youngest = [&] {
            const Particle* y = &ps.particles()[0];
            for (const Particle& p : ps.particles())
                if (p.age < y->age) y = &p;
            return *y;
        };
        const Particle before = youngest();
        ps.simulate(0.1f, true);
        const Particle* after = nullptr;
        // The one that came from where it was, at its new speed.
        for (const Particle& p : ps.particles())
            if (glm::length(p.position - p.velocity * 0.1f - before.position) < 1e-4f) after = &p;
        ASSERT_NE(after, nullptr) << "it moved with its speed";
        EXPECT_NEAR(after->velocity.y, before.velocity.y - 0.981f, 1e-4f);
        EXPECT_NEAR(after->age, before.age + 0.1f, 1e-5f);
    }
    // A cycle that does not loop ends; the living particles still finish.
    for (int i = 0; i < 20; ++i)
        e.frame(1.f / 60);
    EXPECT_FALSE(ps.isPlaying());
    for (int i = 0; i < 40; ++i)
        e.frame(1.f / 60);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST(Particles, EmitIsCappedAndStopKeepsTheLiving) {
    Engine e(quiet());
    auto& o = e.createObject("Fx");
    auto& ps = o.addBehaviour<ParticleSystem>();
    ps.stop();
    ps.clear();
    ps.maxParticles = 10;
    ps.emissionRate = 0;
    ps.emit(25);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    ps.stop();
    ps.simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 10);
    ps.clear();
    EXPECT_EQ(ps.particleCount(), 0);
    // Time scale 0 freezes them.
    ps.emit(3);
    Particle before = ps.particles()[0];
    e.time().timeScale = 0;
    e.frame(1.f / 60);
    EXPECT_EQ(ps.particles()[0].position, before.position);
}

// ---- meshes ----

TEST(Meshes, PrimitivesAreUnitSizedAndCentred) {
    struct Case {
        const char* name;
        Vec3 extent;
    } cases[] = {{"box", {1, 1, 1}},   {"sphere", {1, 1, 1}},        {"cylinder", {1, 1, 1}},
                 {"cone", {1, 1, 1}},  {"capsule", {0.5f, 1, 0.5f}}, {"torus", {1, 0.2f, 1}},
                 {"plane", {1, 0, 1}}, {"wedge", {1, 1, 1}}};
    for (auto& c : cases) {
        MeshData m;
        ASSERT_TRUE(makePrimitive(c.name, m)) << c.name;
        Vec3 ext = m.boundsMax - m.boundsMin, mid = (m.boundsMax + m.boundsMin) * 0.5f;
        for (int i = 0; i < 3; ++i) {
            // Polygons fall a little short of the circle.
            EXPECT_NEAR(ext[i], c.extent[i], 0.03f) << c.name << " axis " << i;
            EXPECT_NEAR(mid[i], 0, 0.02f) << c.name << " axis " << i;
        }
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.vertices.size()) << c.name;
        for (auto& v : m.vertices)
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-3f) << c.name;
    }
    MeshData m;
    EXPECT_FALSE(makePrimitive("dodecahedron", m));
}

// Things a few pixels across are drawn at a coarser detail: it keeps the size, winds the
// same way (counter-clockwise seen from outside), has fewer triangles and falls farther
// inside the full mesh. The curved kinds have coarser details, the box and wedge none.
TEST(Meshes, CoarserPrimitivesKeepTheirShapeWithFewerTriangles) {
    for (const char* name : {"box", "wedge", "sphere", "cylinder", "cone", "capsule", "torus"}) {
        MeshData full;
        ASSERT_TRUE(makePrimitive(name, full)) << name;
        size_t finerTriangles = SIZE_MAX;
        float finerGap = 0;
        for (int d = 0; d < kPrimitiveDetails; ++d) {
            MeshData m;
            ASSERT_TRUE(makePrimitive(name, m, d)) << name;
            const Vec3 ext = m.boundsMax - m.boundsMin;
            EXPECT_NEAR(std::max({ext.x, ext.y, ext.z}), 1, 0.06f) << name << " detail " << d;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                           c = m.vertices[m.indices[t + 2]].position;
                const Vec3 n = glm::cross(b - a, c - a);
                if (glm::length(n) < 1e-7f) continue; // a pole's sliver
                // Outward: along the vertex normals (the torus's centre is no inside).
                const Vec3 vn = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                                m.vertices[m.indices[t + 2]].normal;
                ASSERT_GT(glm::dot(n, vn), 0) << name << " detail " << d << " triangle " << t / 3;
            }
            const float gap = meshGap(full, m);
            if (d == 0) {
                EXPECT_NEAR(gap, 0, 1e-5f) << name;
            }
            const bool flat = std::string(name) == "box" || std::string(name) == "wedge";
            if (d > 0 && flat) {
                EXPECT_EQ(m.indices.size() / 3, finerTriangles) << name << " has no coarser detail";
            } else if (d > 0) {
                EXPECT_LT(m.indices.size() / 3, finerTriangles) << name << " detail " << d;
                EXPECT_GT(gap, finerGap) << name << " detail " << d;
                EXPECT_LT(gap, 0.1f) << name << " detail " << d << " still has the shape";
            }
            finerTriangles = m.indices.size() / 3;
            finerGap = gap;
        }
    }
}

// The gap is measured from the geometry, so any kind of mesh has one: a cube's corner is
// sqrt(3)/2 from the centre, and a box shrunk to half falls a quarter inside on its faces.
TEST(Meshes, AMeshGapIsTheFarthestVertexFromTheCoarserSurface) {
    MeshData box, half;
    makePrimitive("box", box);
    makePrimitive("box", half);
    for (MeshVertex& v : half.vertices)
        v.position *= 0.5f;
    EXPECT_NEAR(meshGap(box, half), std::sqrt(3.f) / 4, 1e-4f) << "a corner to the shrunk corner";
    EXPECT_NEAR(meshGap(box, box), 0, 1e-6f);
    MeshData empty;
    EXPECT_EQ(meshGap(empty, box), 0);
}

// Back faces are culled only for a closed mesh wound outward: every primitive but the
// plane at every detail, not one with a face missing, nor one turned inside out.
TEST(Meshes, OnlyClosedMeshesWoundOutwardHaveTheirBackFacesCulled) {
    for (const char* name : {"box", "wedge", "sphere", "cylinder", "cone", "capsule", "torus"})
        for (int d = 0; d < kPrimitiveDetails; ++d) {
            MeshData m;
            makePrimitive(name, m, d);
            EXPECT_TRUE(closedOutward(m)) << name << " detail " << d;
        }
    MeshData plane, open, inside;
    makePrimitive("plane", plane);
    EXPECT_FALSE(closedOutward(plane));
    makePrimitive("box", open);
    open.indices.resize(open.indices.size() - 6);
    EXPECT_FALSE(closedOutward(open)) << "a face missing";
    makePrimitive("box", inside);
    for (size_t t = 0; t < inside.indices.size(); t += 3)
        std::swap(inside.indices[t + 1], inside.indices[t + 2]);
    EXPECT_FALSE(closedOutward(inside)) << "inside out";
    EXPECT_FALSE(closedOutward(MeshData{}));
}

TEST(Meshes, TerrainColoursByHeightAndSlopeUnlessItHasItsOwn) {
    // A 3x3 ramp: low flat corner, a steep face, a high top.
    const int res = 5;
    std::vector<float> h(res * res, 0.f);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
            h[z * res + x] = x >= 3 ? 0.95f : 0.f;
    MeshData m;
    makeTerrainMesh(res, h, {}, Vec3(100, 100, 100), m);
    ASSERT_EQ(m.vertices.size(), size_t(res * res));
    auto col = [&](int x, int z) { return m.vertices[z * res + x].color; };
    EXPECT_GT(col(0, 2).x, 0.8f) << "sand at the bottom";
    EXPECT_GT(col(4, 2).z, 0.9f) << "snow on the flat top";
    Vec4 steep = col(2, 2);
    EXPECT_NEAR(steep.x, steep.y, 0.08f) << "grey rock on the steep face";
    EXPECT_NEAR(m.vertices[2 * res + 4].position.y, 95, 1e-3f);

    std::vector<Color> own(res * res, Color(1, 0, 1));
    makeTerrainMesh(res, h, own, Vec3(100, 100, 100), m);
    EXPECT_EQ(m.vertices[7].color, Vec4(1, 0, 1, 1));
    // A heights list that does not fit the resolution gives no mesh rather than garbage.
    makeTerrainMesh(res, std::vector<float>(3), {}, Vec3(1), m);
    EXPECT_TRUE(m.vertices.empty());
}

TEST(Meshes, ObjFilesAndTheirErrors) {
    std::string dir = testsupport::programDir();
    struct Case {
        const char* text;
        size_t triangles;
        const char* error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1 4//1\n", 2,
         nullptr}, // a quad fans out
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 -1/1\n", 1,
         nullptr}, // negative index counts from the end
        {"v 0 0 0\nf 1 2 3\n", 0, "out of range"},
        {"# nothing\n", 0, "no faces"},
    };
    int n = 0;
    for (auto& c : cases) {
        std::string file = dir + "/mesh" + std::to_string(n++) + ".obj";
        std::ofstream(file) << c.text;
        MeshData m;
        std::string err;
        bool ok = loadObj(file, m, err);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        if (ok)
            EXPECT_EQ(m.indices.size(), c.triangles * 3) << c.text;
        else
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    MeshData m;
    std::string err;
    EXPECT_FALSE(loadObj(dir + "/absent.obj", m, err));
    // Colours after a position (rgb, or rgba) reach every corner that uses it; a plain
    // position stays white.
    std::ofstream(dir + "/coloured.obj") << "v 0 0 0 1 0 0\nv 1 0 0 0 1 0 0.25\nv 0 0 1\nf 1 3 2\n";
    ASSERT_TRUE(loadObj(dir + "/coloured.obj", m, err)) << err;
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.vertices[1].color, Vec4(1));
    EXPECT_EQ(m.vertices[2].color, Vec4(0, 1, 0, 0.25f));
}

// ---- settings, window, statistics ----

TEST_F(RenderScene, SceneRenderSettingsAndBadValues) {
    ASSERT_TRUE(build(
        R"({"settings": {"render": {"sky": "#000080", "fog": {"color": [1, 0, 0], "start": 10, "end": 20},
        "ambient": "blue"}}, "objects": []})"));
    const RenderSettings& s = e.renderer().settings();
    EXPECT_EQ(s.sky, Color(0, 0, 128 / 255.f));
    EXPECT_EQ(s.fogColor, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(s.fogStart, 10);
    EXPECT_FLOAT_EQ(s.fogEnd, 20);
    EXPECT_EQ(s.ambient, RenderSettings{}.ambient) << "a bad colour keeps the default";
    EXPECT_TRUE(e.log().contains("ambient"));
    // A number past a float's range is no distance: the fog keeps what it had.
    ASSERT_TRUE(build(R"({"settings": {"render": {"fog": {"start": 5, "end": 1e300}}}, "objects": []})"));
    EXPECT_FLOAT_EQ(s.fogStart, 5);
    EXPECT_FLOAT_EQ(s.fogEnd, RenderSettings{}.fogEnd);
    EXPECT_TRUE(e.log().contains("fog \"end\" is not a finite number"));
    // The next scene starts from the defaults again.
    ASSERT_TRUE(build(R"({"settings": {}, "objects": []})"));
    EXPECT_FLOAT_EQ(e.renderer().settings().fogStart, RenderSettings{}.fogStart);
}

TEST(WindowHeadless, OpensNothingAndDrawsNothing) {
    Engine e(quiet());
    EXPECT_FALSE(e.window().isOpen());
    EXPECT_EQ(e.window().width(), 1280);
    EXPECT_EQ(e.window().height(), 720);
    EXPECT_FALSE(e.renderer().saveScreenshot("never.png"));
    e.window().requestOrientation("LandscapeLeft");
    EXPECT_EQ(e.window().orientation(), "LandscapeLeft");
}

TEST(WindowFocus, LosingFocusPausesAndMutesWithoutFightingAnAd) {
    Engine e(quiet());
    Window& w = e.window();
    w.setFocus(false);
    EXPECT_TRUE(e.suspended());
    EXPECT_TRUE(e.audio().paused());
    w.setFocus(true);
    EXPECT_FALSE(e.suspended());
    EXPECT_FALSE(e.audio().paused());

    // The game muted itself before: regaining focus keeps it muted.
    e.audio().setPaused(true);
    w.setFocus(false);
    w.setFocus(true);
    EXPECT_TRUE(e.audio().paused());
    e.audio().setPaused(false);

    // An ad holds the game suspended: focus changes leave its suspension alone.
    e.setSuspended(true);
    w.setFocus(false);
    w.setFocus(true);
    EXPECT_TRUE(e.suspended());
    e.setSuspended(false);

    // The setting switches the behaviour off.
    e.settings().set("/window/pauseOnFocusLoss", false);
    w.setFocus(false);
    EXPECT_FALSE(e.suspended());
    EXPECT_FALSE(e.audio().paused());
}

TEST(FrameStats, PercentilesAndHitches) {
    std::vector<double> ms(100, 10.0);
    ms[50] = 40; // hitches: longer than twice the median of 10 ms, one after another or not
    ms[51] = 45;
    ms[70] = 20.5;
    ms[80] = 20; // not a hitch: exactly twice the median
    FrameTimeStats s = computeFrameStats(ms);
    EXPECT_EQ(s.hitches, 3);
    EXPECT_DOUBLE_EQ(s.p50, 10);
    EXPECT_DOUBLE_EQ(s.max, 45);
    EXPECT_DOUBLE_EQ(s.p99, 40); // nearest rank: the 99th of 100
    EXPECT_DOUBLE_EQ(s.p90, 10);
    // A slow machine's even frames are no hitches, however long.
    EXPECT_EQ(computeFrameStats(std::vector<double>(50, 250.0)).hitches, 0);
    EXPECT_EQ(computeFrameStats({}).hitches, 0);
}

} // namespace

namespace {

TEST(MainCamera, TaggedDeepestThenFirstInTheScene) {
    Engine e{quiet()};
    EXPECT_EQ(Camera::main(e.drawLists()), nullptr);
    SceneObject& a = e.createObject("A");
    SceneObject& b = e.createObject("B");
    SceneObject& c = e.createObject("C");
    SceneObject& d = e.createObject("D");
    // Enabled in another order than the scene's: ties still go to the first in the scene.
    auto& cd = d.addBehaviour<Camera>();
    auto& cb = b.addBehaviour<Camera>();
    auto& ca = a.addBehaviour<Camera>();
    EXPECT_EQ(Camera::main(e.drawLists()), &ca); // none tagged: the first
    b.setTag("MainCamera");
    d.setTag("MainCamera");
    EXPECT_EQ(Camera::main(e.drawLists()), &cb);
    cd.depth = 2;
    EXPECT_EQ(Camera::main(e.drawLists()), &cd); // the deepest tagged one
    cd.setEnabled(false);
    EXPECT_EQ(Camera::main(e.drawLists()), &cb);
    b.setActive(false);
    auto& cc = c.addBehaviour<Camera>();
    EXPECT_EQ(Camera::main(e.drawLists()), &ca); // no tagged one left
    a.setActive(false);
    EXPECT_EQ(Camera::main(e.drawLists()), &cc);
}

} // namespace
