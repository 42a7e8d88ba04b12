// SPDX-License-Identifier: MIT
// Counts heap allocations, to show that a steady frame of a full HUD (panels, bars, text,
// buttons and the on-screen controls, with a finger on the stick) allocates nothing.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"

using testsupport::gAllocations;

using namespace sky;

namespace {

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-ui-alloc-cfg");
}

// Frames with the mouse held on the stick and circling, so the knob, the axes and the
// pointer routing all work every frame.
long countFrames(Engine& e, int frames, Vec2 stick) {
    long before = gAllocations.load();
    for (int i = 0; i < frames; ++i) {
        Vec2 p = stick + Vec2(std::cos(i * 0.2f), std::sin(i * 0.2f)) * 40.f;
        e.input().setMouse(p, 0, true);
        e.frame(1.f / 60);
    }
    return gAllocations.load() - before;
}

TEST(UiAllocation, ASteadyFrameOfTheShowcaseHudAllocatesNothing) {
    Engine empty(quiet());
    countFrames(empty, 120, {175, 175});
    long baseline = countFrames(empty, 60, {175, 175});

    // The showcase's HUD alone, without its world.
    std::ifstream in(std::string(SKYLIFT_SOURCE_ASSETS) + "/scenes/showcase.json");
    Json doc = Json::parse(in);
    Json hud = Json::object();
    hud["objects"] = Json::array();
    for (auto& o : doc["objects"])
        if (o["name"] == "UICamera") hud["objects"].push_back(o);
    ASSERT_EQ(hud["objects"].size(), 1u);

    Engine e(quiet());
    std::string err;
    ASSERT_TRUE(e.scenes().buildJson(hud, "showcase.json", err)) << err;
    // Bottom-left stick, 175 units in from both edges; mouse y is from the bottom.
    Vec2 stick{175, 175};
    e.frame(1.f / 60);          // laid out once before the press
    countFrames(e, 120, stick); // warm up: glyphs baked, lists grown
    ASSERT_GT(e.ui().drawList().size(), 100u);
    long during = countFrames(e, 60, stick);
    EXPECT_NE(e.input().virtualAxis("Horizontal"), 0) << "the stick was held";
    EXPECT_EQ(during - baseline, 0) << "allocations in 60 HUD frames beyond an empty engine's " << baseline;
}

} // namespace
