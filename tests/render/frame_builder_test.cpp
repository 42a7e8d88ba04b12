// SPDX-License-Identifier: MIT
// The renderer's front end without a window: what it culls, how it sorts and batches,
// which layers each camera sees, and that what left the draw lists is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

// Links the steps from scene to draw commands: build() loads objects into the engine, frame()
// turns the engine's draw lists into out, and the helpers read out back as x positions. Camera
// passes and the shadow pass are ranges of out.draws, and each draw is a range of out.instances.
// frame() does not advance the engine; e.frame() does that.
class FrontEnd : public testing::Test {
  protected:
    Engine e{testsupport::quietOptions("skylift-front-cfg")};
    MeshLibrary lib{e.options().assetsDir, &e.log()};
    // Built on lib, so it has to be declared after it.
    FrameBuilder front{lib};
    FrameCommands out;

    // Takes JSON objects separated by commas, without the surrounding brackets. A failed ASSERT
    // here leaves only this function; the calling test goes on.
    void build(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(
            e.scenes().buildJson(Json::parse(R"({"objects": [)" + objects + "]}"), "test.json", error))
            << error;
    }
    void frame() {
        FrameInput in;
        in.lists = &e.drawLists();
        front.build(in, out);
    }
    // The x of each instance a pass drew, in drawing order (objects stand apart in x).
    std::vector<float> drawnX(uint32_t first, uint32_t count, RenderPass pass) const {
        std::vector<float> xs;
        for (uint32_t d = first; d < first + count; ++d) {
            const DrawCommand& c = out.draws[d];
            // A camera's range holds opaque and transparent draws together, so the pass has to be
            // picked out.
            if (c.pass != pass) continue;
            // Column 3 of the model matrix is the translation, so its x is the object's world x.
            for (uint32_t i = c.firstInstance; i < c.firstInstance + c.instanceCount; ++i)
                xs.push_back(out.instances[i].model[3].x);
        }
        return xs;
    }
    std::vector<float> cameraX(size_t cam, RenderPass pass) const {
        // at() throws when the camera has no pass, which fails the test instead of reading past
        // the end.
        return drawnX(out.cameras.at(cam).firstDraw, out.cameras.at(cam).drawCount, pass);
    }
    std::vector<float> shadowX() const {
        return drawnX(out.firstShadowDraw, out.shadowDrawCount, RenderPass::Shadow);
    }
    static bool has(const std::vector<float>& xs, float x) {
        // Compares with a tolerance, so objects in one scene need x values further apart than
        // 0.001.
        return std::any_of(xs.begin(), xs.end(), [&](float v) { return std::abs(v - x) < 1e-3f; });
    }
};

// A camera at the origin looking along +z (60 degrees high, 16:9, far at 1000) and a sun
// high in the south-west.
const char* kCamera = R"({"name": "Cam", "tag": "MainCamera", "behaviours": [{"class": "Camera"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "behaviours": [{"class": "Light", "fields": {"type": "Directional"}}]})";

// The name and fields are pasted in unescaped: fields must be a complete JSON object, and the
// default {} leaves the renderer at its own defaults.
std::string box(const std::string& name, Vec3 p, float scale = 1, const std::string& fields = "{}") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) +
           "," + std::to_string(p.z) + R"(], "scale": [)" + std::to_string(scale) + "," +
           std::to_string(scale) + "," + std::to_string(scale) +
           R"(], "behaviours": [{"class": "MeshRenderer", "fields": )" + fields + "}]}";
}

TEST_F(FrontEnd, CullsAgainstTheViewAndKeepsCastersInsideTheSunsVolume) {
    struct Case {
        const char* name;
        Vec3 position;
        float scale;
        bool seen, inShadow;
    };
    // At z = 10 the view is 10.3 wide either side; the shadow square is 140 across around
    // a point 38 ahead of the camera. The sun shines down towards +x and +z: a caster
    // behind the camera is drawn into the map only when its shadow can fall into the view,
    // reaching down to the lowest thing in the map.
    const Case cases[] = {
        {"ahead", {1, 0, 10}, 1, true, true},
        {"behind, its shadow short of the view", {2, 0, -10}, 1, false, false},
        {"behind and high, its shadow in the view", {-6, 20, -10}, 1, false, true},
        {"off to the side, far", {300, 0, 10}, 1, false, false},
        {"straddling the right edge", {12, 0, 10}, 4, true, true},
        {"just outside the right edge", {13, 0, 10}, 1, false, true},
        {"past the far plane", {4, 0, 1010}, 1, false, false},
    };
    std::string objects = kCamera;
    for (const Case& c : cases)
        objects += "," + box(c.name, c.position, c.scale);
    build(objects);
    frame();
    ASSERT_TRUE(out.shadow);
    ASSERT_EQ(out.cameras.size(), 1u);
    const auto seen = cameraX(0, RenderPass::Opaque), cast = shadowX();
    for (const Case& c : cases) {
        EXPECT_EQ(has(seen, c.position.x), c.seen) << c.name;
        EXPECT_EQ(has(cast, c.position.x), c.inShadow) << c.name;
    }
    EXPECT_EQ(out.culled, 5);
    EXPECT_EQ(out.castersLeftOut, 1);
}

TEST_F(FrontEnd, ShadowPassDropsNonCastersAndTransparentOnesAndStopsWithoutASun) {
    // The three boxes differ in one property each: the second does not cast and the third has an
    // alpha of 0.5, which moves it to the transparent pass.
    build(std::string(kCamera) + "," + box("caster", {1, 0, 10}) + "," +
          box("no caster", {2, 0, 10}, 1, R"({"castShadows": false})") + "," +
          box("glass", {3, 0, 10}, 1, R"({"color": [1, 1, 1, 0.5]})"));
    frame();
    ASSERT_TRUE(out.shadow);
    EXPECT_EQ(shadowX(), std::vector<float>{1});
    EXPECT_EQ(cameraX(0, RenderPass::Transparent), std::vector<float>{3});
    // The change shows in the very next build, with no engine frame in between.
    e.findPath("Sun")->setActive(false);
    frame();
    EXPECT_FALSE(out.shadow);
    EXPECT_EQ(out.shadowDrawCount, 0u);
}

TEST_F(FrontEnd, OpaqueBatchesByStateNearFirstAndTransparentGoesFarFirst) {
    // Gather order mixes meshes and depths; x tells the objects apart.
    build(std::string(kCamera) + "," + box("box far", {1, 0, 30}) + "," +
          box("sphere", {2, 0, 20}, 1, R"({"mesh": "sphere"})") + "," + box("box near", {3, 0, 5}) + "," +
          box("glass near", {4, 0, 6}, 1, R"({"color": [1, 0, 0, 0.5]})") + "," +
          box("glass far", {5, 0, 40}, 1, R"({"color": [0, 1, 0, 0.5]})") + "," +
          box("glass ball", {6, 0, 20}, 1, R"({"mesh": "sphere", "color": [0, 0, 1, 0.5]})") + "," +
          box("box mid", {7, 0, 15}) + "," +
          R"({"name": "Lake", "position": [0, -1, 20], "behaviours": [{"class": "Water"}]})");
    frame();
    const CameraPass& cp = out.cameras.at(0);
    // Opaque first, then transparent, the water last.
    std::vector<RenderPass> passes;
    for (uint32_t d = cp.firstDraw; d < cp.firstDraw + cp.drawCount; ++d)
        passes.push_back(out.draws[d].pass);
    // Relies on the enum placing Opaque before Transparent, since sorting compares the pass
    // values.
    EXPECT_TRUE(std::is_sorted(passes.begin(), passes.end()));
    // The lake is 20 ahead and the near glass only 6, so by distance alone the lake would not be
    // last.
    EXPECT_TRUE(out.draws[cp.firstDraw + cp.drawCount - 1].state->water);
    // The three boxes share one instanced draw, nearest first; the sphere has its own.
    int opaqueDraws = 0;
    for (uint32_t d = cp.firstDraw; d < cp.firstDraw + cp.drawCount; ++d)
        opaqueDraws += out.draws[d].pass == RenderPass::Opaque;
    EXPECT_EQ(opaqueDraws, 2);
    std::vector<float> boxes;
    // Leaves out the sphere at x 2, because its place before or after the boxes is not fixed by
    // this test.
    for (float x : cameraX(0, RenderPass::Opaque))
        if (x != 2) boxes.push_back(x);
    // Depths 5, 15 and 30, although the scene lists them as 30, 5 and 15.
    EXPECT_EQ(boxes, (std::vector<float>{3, 7, 1}));
    // Transparent: far to near whatever the mesh, then the lake.
    EXPECT_EQ(cameraX(0, RenderPass::Transparent), (std::vector<float>{5, 6, 4, 0}));
}

// The state camera 0 drew the instance at x with; null when it did not draw it.
const DrawState* drawnWith(const FrameCommands& out, float x) {
    const CameraPass& cp = out.cameras.at(0);
    for (uint32_t d = cp.firstDraw; d < cp.firstDraw + cp.drawCount; ++d)
        for (uint32_t i = out.draws[d].firstInstance;
             i < out.draws[d].firstInstance + out.draws[d].instanceCount; ++i)
            if (std::abs(out.instances[i].model[3].x - x) < 1e-3f) return out.draws[d].state;
    return nullptr;
}

// The ground is drawn after everything else that is opaque (which hides some of it), its
// chunks near first, whatever their meshes' order in the library.
TEST_F(FrontEnd, TheGroundComesAfterTheOtherOpaqueThingsNearChunkFirst) {
    build(std::string(kCamera) + "," + box("box", {1, 0, 30}) + "," +
          box("sphere", {2, 0, 60}, 1, R"({"mesh": "sphere"})") +
          R"(, {"name": "Ground", "position": [-300, -5, -20], "behaviours": [{"class": "Terrain",
        "fields": {"size": [600, 10, 900], "resolution": 129, "generator": "valley"}}]})");
    frame();
    const CameraPass& cp = out.cameras.at(0);
    std::vector<float> groundDepths;
    bool groundBegun = false;
    for (uint32_t d = cp.firstDraw; d < cp.firstDraw + cp.drawCount; ++d) {
        const DrawCommand& c = out.draws[d];
        if (c.pass != RenderPass::Opaque) continue;
        const bool ground = c.state->mesh != lib.meshId("box") && c.state->mesh != lib.meshId("sphere");
        EXPECT_TRUE(ground || !groundBegun) << "an object after the ground, draw " << d;
        groundBegun = groundBegun || ground;
        if (ground) groundDepths.push_back(lib.entry(c.state->mesh).centre.z);
    }
    ASSERT_GE(groundDepths.size(), 4u);
    EXPECT_TRUE(std::is_sorted(groundDepths.begin(), groundDepths.end()));
}

// Something whose bounding sphere is under 0.6 pixels in radius covers a pixel or none: a
// perspective view leaves it out, an orthographic one (a map, say) keeps it.
TEST_F(FrontEnd, ThingsUnderAPixelAreLeftOutOfPerspectiveViewsOnly) {
    struct Case {
        const char* name;
        Vec3 position;
        float scale;
        bool drawn;
    };
    // 620 pixels a unit at one unit away; a unit box's sphere has a radius of 0.87.
    const Case cases[] = {
        {"near", {1, 0, 10}, 1, true},
        {"a pixel and more, far", {2, 0, 800}, 1, true},
        {"just under a pixel, by the far plane", {3, 0, 990}, 1, false},
        {"a small thing near", {4, 0, 50}, 0.1f, true},
        {"a small thing farther", {5, 0, 100}, 0.1f, false},
    };
    std::string objects = kCamera;
    for (const Case& c : cases)
        objects += "," + box(c.name, c.position, c.scale);
    build(objects);
    frame();
    for (const Case& c : cases)
        EXPECT_EQ(drawnWith(out, c.position.x) != nullptr, c.drawn) << c.name;
    EXPECT_EQ(out.tooSmall, 2);
    e.findPath("Cam")->getBehaviour<Camera>()->orthographic = true;
    frame();
    EXPECT_EQ(out.tooSmall, 0);
    for (const Case& c : cases)
        EXPECT_NE(drawnWith(out, c.position.x), nullptr) << c.name << ", orthographic";
}

// Only what lies inside the sun's map is drawn with the program that takes its taps; the
// rest is lit throughout anyway.
TEST_F(FrontEnd, OnlyWhatTheSunsMapCoversIsShadedWithIt) {
    build(std::string(kCamera) + "," + box("near", {1, 0, 10}) + "," + box("far", {2, 0, 500}) + "," +
          box("glass near", {3, 0, 12}, 1, R"({"color": [1, 1, 1, 0.5]})") + "," +
          box("glass far", {4, 0, 400}, 1, R"({"color": [1, 1, 1, 0.5]})"));
    frame();
    ASSERT_TRUE(out.shadow);
    for (auto [x, shadowed] : {std::pair{1.f, true}, {2.f, false}, {3.f, true}, {4.f, false}}) {
        const DrawState* s = drawnWith(out, x);
        ASSERT_NE(s, nullptr) << x;
        EXPECT_EQ(s->shadowed, shadowed) << x;
    }
    EXPECT_NE(drawnWith(out, 1), drawnWith(out, 2)) << "one mesh, two draws: one with the map, one without";
    e.findPath("Sun")->setActive(false);
    frame();
    for (float x : {1.f, 2.f, 3.f, 4.f})
        EXPECT_FALSE(drawnWith(out, x)->shadowed) << x << ", no sun";
}

// The back faces of a closed opaque mesh hide behind its front ones, so they are culled;
// not so for glass (its far side shows through), a plane, or a mesh a mirroring scale
// turned inside out.
TEST_F(FrontEnd, BackFacesAreCulledOnlyWhereTheyCannotShow) {
    build(std::string(kCamera) + "," + box("box", {1, 0, 10}) + "," +
          box("ball", {2, 0, 10}, 1, R"({"mesh": "sphere"})") + "," +
          box("glass", {3, 0, 10}, 1, R"({"color": [1, 1, 1, 0.5]})") + "," +
          box("plane", {4, 0, 10}, 1, R"({"mesh": "plane"})") +
          R"(, {"name": "mirrored", "position": [5, 0, 10], "scale": [-1, 1, 1],
          "behaviours": [{"class": "MeshRenderer"}]})");
    frame();
    for (auto [x, culled] : {std::pair{1.f, true}, {2.f, true}, {3.f, false}, {4.f, false}, {5.f, false}}) {
        const DrawState* s = drawnWith(out, x);
        ASSERT_NE(s, nullptr) << x;
        EXPECT_EQ(s->cullBack, culled) << x;
    }
}

TEST_F(FrontEnd, EachCameraDrawsTheLayersOfItsMask) {
    struct Case {
        int mask;
        std::vector<float> drawn; // the x of the boxes on layers 0, 5 and 8 at x 0, 5, 8
    };
    // A mask has one bit per layer: -1 sets all of them, 1 << 8 admits layer 8 alone, and 0 admits
    // none.
    const Case cases[] = {
        {-1, {0, 5, 8}},
        {1 << 8, {8}},
        {(1 << 0) | (1 << 5), {0, 5}},
        {0, {}},
    };
    std::string objects = kCamera;
    // Each box uses its layer number as its x as well, so a drawn x tells which layer got through.
    for (int layer : {0, 5, 8})
        objects += R"(, {"name": "L)" + std::to_string(layer) + R"(", "layer": )" + std::to_string(layer) +
                   R"(, "position": [)" + std::to_string(layer) +
                   R"(, 0, 20], "behaviours": [{"class": "MeshRenderer"}]})";
    build(objects);
    auto& cam = *e.findPath("Cam")->getBehaviour<Camera>();
    for (const Case& c : cases) {
        // The mask changes on the live camera, so each build must read it anew and keep nothing
        // from the case before.
        cam.cullingMask = c.mask;
        frame();
        auto xs = cameraX(0, RenderPass::Opaque);
        // Sorted because only which boxes appear matters here, not their order.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.drawn) << "mask " << c.mask;
        // The shadow map draws what the main camera could see.
        auto cast = shadowX();
        std::sort(cast.begin(), cast.end());
        EXPECT_EQ(cast, c.drawn) << "mask " << c.mask;
    }
}

TEST_F(FrontEnd, WhatLeftTheDrawListsIsNotDrawn) {
    build(std::string(kCamera) + "," + box("kept", {1, 0, 10}) + "," + box("disabled", {2, 0, 10}) + "," +
          box("inactive", {3, 0, 10}) + "," + box("destroyed", {4, 0, 10}) + "," +
          box("dead object", {5, 0, 10}));
    frame();
    // All five are drawn first, so the later absences come from the changes and not from culling.
    EXPECT_EQ(cameraX(0, RenderPass::Opaque).size(), 5u);
    // Four ways to leave the lists: a disabled behaviour, an inactive object, a destroyed
    // behaviour and a destroyed object.
    e.findPath("disabled")->getBehaviour<MeshRenderer>()->setEnabled(false);
    e.findPath("inactive")->setActive(false);
    e.destroy(*e.findPath("destroyed")->getBehaviour<MeshRenderer>());
    e.destroy(*e.findPath("dead object"));
    e.frame(1.f / 60);
    frame();
    EXPECT_EQ(cameraX(0, RenderPass::Opaque), std::vector<float>{1});
    EXPECT_EQ(shadowX(), std::vector<float>{1});
    // A disabled camera draws nothing, and with no camera there is no shadow pass either.
    e.findPath("Cam")->getBehaviour<Camera>()->setEnabled(false);
    frame();
    EXPECT_TRUE(out.cameras.empty());
    EXPECT_FALSE(out.shadow);
}

TEST_F(FrontEnd, SmallFarSpheresAreDrawnWithFewerFacetsAndNearOnesInFull) {
    const std::string sphere = R"({"mesh": "sphere"})";
    build(std::string(kCamera) + "," + box("Near", {0, 0, 10}, 1, sphere) + "," +
          box("Middle", {3, 0, 60}, 1, sphere) + "," + box("Far", {6, 0, 600}, 1, sphere) + "," +
          box("Big", {-9, 0, 600}, 60, sphere));
    frame();
    const int full = lib.meshId("sphere");
    const int medium = lib.entry(full).coarser, low = lib.entry(medium).coarser;
    ASSERT_GE(low, 0);
    EXPECT_LT(lib.entry(low).indexCount, lib.entry(medium).indexCount);
    EXPECT_LT(lib.entry(medium).indexCount, lib.entry(full).indexCount);
    auto meshAt = [&](float x) {
        const CameraPass& cam = out.cameras.at(0);
        for (uint32_t d = cam.firstDraw; d < cam.firstDraw + cam.drawCount; ++d)
            for (uint32_t i = out.draws[d].firstInstance;
                 i < out.draws[d].firstInstance + out.draws[d].instanceCount; ++i)
                if (std::abs(out.instances[i].model[3].x - x) < 1e-3f) return out.draws[d].state->mesh;
        return -1;
    };
    // 720 pixels over 60 degrees: about 620 pixels a unit at one unit away.
    EXPECT_EQ(meshAt(0), full) << "70 pixels across";
    EXPECT_EQ(meshAt(3), medium) << "10 pixels across";
    EXPECT_EQ(meshAt(6), low) << "a pixel across";
    EXPECT_EQ(meshAt(-9), full) << "as big on screen as the near one";
}

TEST_F(FrontEnd, TerrainMeshesAreBuiltOncePerWorldAndKeptForTheWayBack) {
    // Resolution 9 means 9 by 9 heights, and at that size the whole ground is a single draw, so
    // the first draw is the terrain mesh.
    build(std::string(kCamera) +
          R"(, {"name": "Ground", "position": [-50, -5, -50], "behaviours": [{"class": "Terrain",
        "fields": {"size": [100, 10, 100], "resolution": 9, "generator": "valley"}}]})");
    frame();
    ASSERT_EQ(out.cameras.at(0).drawCount, 1u);
    const int mesh = out.draws[out.cameras[0].firstDraw].state->mesh;
    // The version tells a rebuilt mesh from a kept one even when the id is the same.
    const uint64_t version = lib.entry(mesh).version;
    EXPECT_GT(lib.entry(mesh).indexCount, 0u);
    frame();
    EXPECT_EQ(lib.entry(mesh).version, version) << "an unchanged terrain is not rebuilt";
    auto* t = e.findPath("Ground")->getBehaviour<Terrain>();
    // A copy, because setHeights is about to replace the terrain's values and they are needed
    // again for the way back.
    const std::vector<float> valley = t->heights();
    t->setHeights(9, std::vector<float>(81, 0.5f));
    frame();
    const int flat = out.draws[out.cameras[0].firstDraw].state->mesh;
    EXPECT_NE(flat, mesh) << "other heights are another world";
    // Heights are fractions of the terrain's height: 0.5 of 10 is 5. The centre is in the mesh's
    // own space, since the object's position of -5 would bring it to about 0 in the world.
    EXPECT_NEAR(lib.entry(flat).centre.y, 5.f, 3.f);
    t->setHeights(9, valley);
    frame();
    EXPECT_EQ(out.draws[out.cameras[0].firstDraw].state->mesh, mesh) << "the world just left is kept";
    EXPECT_EQ(lib.entry(mesh).version, version);
}

// A level load builds the ground's world on a worker thread before the terrain is drawn:
// the first frame draws that world, the same chunk for chunk as one built at the draw.
TEST_F(FrontEnd, AWorldPreparedAheadIsTheOneTheFirstFrameDraws) {
    build(std::string(kCamera) +
          R"(, {"name": "Ground", "position": [-50, -5, -50], "behaviours": [{"class": "Terrain",
        "fields": {"size": [100, 10, 100], "resolution": 65, "generator": "valley"}}]})");
    auto* t = e.findPath("Ground")->getBehaviour<Terrain>();
    // Each chunk's index count and bounds, in drawing order.
    auto drawn = [&](MeshLibrary& l, const FrameCommands& c) {
        // Mesh ids belong to one library, so the ids of two libraries cannot be compared. Index
        // counts and centres can, and their order shows the drawing order.
        std::vector<std::pair<uint32_t, Vec3>> v;
        for (uint32_t d = c.cameras.at(0).firstDraw; d < c.cameras[0].firstDraw + c.cameras[0].drawCount; ++d)
            v.emplace_back(l.entry(c.draws[d].state->mesh).indexCount,
                           l.entry(c.draws[d].state->mesh).centre);
        return v;
    };
    frame();
    const auto atDraw = drawn(lib, out);
    // With fewer than two chunks, comparing the order would prove nothing.
    ASSERT_GE(atDraw.size(), 2u) << "chunks in view";
    for (bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "waited for" : "joined by the first frame");
        // A new library and builder each round, so the second round cannot find the world the
        // first one built. The library comes first because the builder refers to it.
        MeshLibrary lib2{e.options().assetsDir, &e.log()};
        FrameBuilder front2{lib2};
        front2.prepareTerrain(*t);
        front2.prepareTerrain(*t); // once under way, asked again: nothing more
        if (waitFirst) {
            // With true the call waits for the worker and then reports that nothing is under way;
            // with false it only asks.
            EXPECT_FALSE(front2.preparingTerrain(true));
            const int meshes = lib2.meshCount();
            EXPECT_GT(meshes, 4) << "every chunk's levels are in the library";
            front2.prepareTerrain(*t);
            // Asking without waiting is enough: had a second build been started, this would be
            // true or the mesh count would grow.
            EXPECT_FALSE(front2.preparingTerrain(false)) << "a world that is there is not built again";
            EXPECT_EQ(lib2.meshCount(), meshes);
        }
        FrameCommands out2;
        FrameInput in;
        in.lists = &e.drawLists();
        // In the second round nobody has waited for the worker, so this build has to take in its
        // result itself and still draw every chunk in its first frame.
        front2.build(in, out2);
        EXPECT_EQ(drawn(lib2, out2), atDraw);
        EXPECT_FALSE(front2.preparingTerrain(false));
    }
}

} // namespace
