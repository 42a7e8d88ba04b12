// SPDX-License-Identifier: MIT
// What the play HUD tells beyond the level code: the pick-up counter, the health colour
// and hit flash, why a level was lost (in words and by icon), and where the off-screen
// arrows stand.
#include "play_fixture.h"

#include "level_play/collision_script.h"
#include "level_play/game_over_reason.h"
#include "level_play/health_bar_colour.h"
#include "level_play/pick_up_counter.h"
#include "level_play/target_marker.h"
#include "platform/engine.h"
#include "platform/ui/text_mesh.h"

#include <cmath>

namespace skylift::testing {
namespace {

// The component under test is attached to a text object made by `add`, and `textOf` reads back
// what it wrote.
struct HudTells : PlayFixture {
    // Failures are reported with EXPECT because ASSERT returns without a value and cannot be used
    // in a function that returns one.
    sky::SceneObject& add(const std::string& name) {
        sky::Json extra = {{"objects", {{{"name", name}, {"behaviours", {{{"class", "TextMesh"}}}}}}}};
        std::string err;
        EXPECT_TRUE(engine.scenes().buildJson(extra, name + ".json", err)) << err;
        return *obj(name);
    }
    // The object must exist and carry a TextMesh, as neither is checked.
    std::string textOf(const std::string& name) { return obj(name)->getBehaviour<sky::TextMesh>()->text; }
};

TEST_F(HudTells, TheCounterShowsDeliveredOverTheQuota) {
    load(5);
    add("Count").addBehaviour<PickUpCounter>();
    startLevel();
    engine.frame(kFrame);
    EXPECT_EQ(textOf("Count"), "0/5");
    // totalPickUps counts what is still to be delivered, so the label shows the quota minus it: 5
    // - 3 gives 2/5, and 0 left gives 5/5.
    gm().totalPickUps -= 2;
    engine.frame(kFrame);
    EXPECT_EQ(textOf("Count"), "2/5");
    gm().totalPickUps = 0;
    engine.frame(kFrame);
    EXPECT_EQ(textOf("Count"), "5/5");
}

TEST_F(HudTells, TheHealthBarTakesItsColourByLevelAndAHitFlashes) {
    load(1);
    sky::Json extra = {
        {"objects", {{{"name", "Flash"}, {"active", false}, {"behaviours", {{{"class", "Sprite"}}}}}}}};
    std::string err;
    ASSERT_TRUE(engine.scenes().buildJson(extra, "flash.json", err)) << err;
    auto& tell = add("Tell").addBehaviour<HealthBarColour>();
    // The bar to colour and the object to flash are handed over as references. Flash starts
    // inactive, so finding it active later means the component switched it on.
    tell.bar = sky::Ref<sky::SceneObject>(obj("UICamera/health"));
    tell.flash = sky::Ref<sky::SceneObject>(obj("Flash"));
    startLevel();
    // Both limits belong to the upper band: 0.6 is still high and 0.3 still mid, while 0.59 and
    // 0.29 fall to the next one.
    struct Case {
        float health;
        sky::Color colour;
    } cases[] = {{1.f, tell.high}, {0.6f, tell.high}, {0.59f, tell.mid},
                 {0.3f, tell.mid}, {0.29f, tell.low}, {0.f, tell.low}};
    for (const Case& c : cases)
        EXPECT_EQ(tell.colourAt(c.health).vec(), c.colour.vec()) << c.health;
    // From here on the colour and the flash are checked through a running frame, not by asking
    // colourAt directly.
    setHealth(0.5f);
    engine.frame(kFrame);
    EXPECT_EQ(hud::color(obj("UICamera/health")).vec(), tell.mid.vec());
    EXPECT_TRUE(active("Flash")) << "a drop is a hit";
    run(1);
    EXPECT_FALSE(active("Flash")) << "the flash fades away";
    // 0.5 to 0.7 crosses the 0.6 limit upwards, so the colour must change without a flash. The
    // earlier flash has to be over first, or it would hide the difference.
    setHealth(0.7f);
    engine.frame(kFrame);
    EXPECT_FALSE(active("Flash")) << "a rise is no hit";
    EXPECT_EQ(hud::color(obj("UICamera/health")).vec(), tell.high.vec());
}

TEST_F(HudTells, TheGameOverLineSaysWhy) {
    load(2);
    // Holds the cause of the last collision. The reason component is not given a reference to it,
    // only one to the icon.
    auto& cs = obj("Heli")->addBehaviour<CollisionScript>();
    auto& reason = add("Why").addBehaviour<GameOverReason>();
    sky::Json extra = {{"objects", {{{"name", "WhyIcon"}, {"behaviours", {{{"class", "Sprite"}}}}}}}};
    std::string err;
    ASSERT_TRUE(engine.scenes().buildJson(extra, "icon.json", err)) << err;
    reason.icon = sky::Ref<sky::SceneObject>(obj("WhyIcon"));
    startLevel();
    // `line` refers to the component's own text, so the wording can change without touching the
    // test. The rows without a cause are told apart by health: 0 means it ran out, 0.5 leaves only
    // the general line.
    struct Case {
        const char* cause;
        float health;
        const std::string& line;
        const char* icon;
    } cases[] = {{"water", 1, reason.water, "water"},
                 {"obstacle", 1, reason.obstacle, "barrier"},
                 {"traffic", 0.5f, reason.traffic, "car"},
                 {"", 0, reason.health, "fire"},
                 {"", 0.5f, reason.other, "heart"}};
    for (const Case& c : cases) {
        cs.lastCause = c.cause;
        setHealth(c.health);
        // No frame runs in this loop, so it is the switching off and on that makes the component
        // write its line and icon again.
        obj("Why")->setActive(false);
        obj("Why")->setActive(true);
        EXPECT_EQ(textOf("Why"), c.line) << c.cause << " " << c.health;
        EXPECT_EQ(hud::sprite(obj("WhyIcon")), c.icon) << c.cause << " " << c.health;
    }
}

TEST(TargetMarkerEdge, AnArrowStandsOnTheEdgeTowardsWhatIsOffScreen) {
    const sky::Vec2 half(3.2f, 1.8f);
    // The viewport runs from 0 to 1 across the view, and a negative z lies behind the camera.
    // Angles turn anticlockwise from up: -90 is right, 90 is left and 180 is down. With a margin
    // of 0.5 the edges are at 3.2 - 0.5 = 2.7 and 1.8 - 0.5 = 1.3.
    struct Case {
        sky::Vec3 viewport;
        bool shown;
        sky::Vec2 pos;
        float angle;
    } cases[] = {
        {{0.5f, 0.5f, 10}, false, {0, 0}, 0},        // in the middle of the view
        {{0.9f, 0.2f, 10}, false, {0, 0}, 0},        // inside the edges still
        {{1.5f, 0.5f, 10}, true, {2.7f, 0}, -90},    // off to the right: right edge, pointing right
        {{0.5f, -0.4f, 10}, true, {0, -1.3f}, -180}, // below: bottom edge, pointing down
        {{0.5f, 0.5f, -10}, true, {0, -1.3f}, -180}, // straight behind: downwards
        {{0.7f, 0.5f, -10}, true, {-2.7f, 0}, 90},   // behind and to the right: mirrored, left
    };
    for (const Case& c : cases) {
        sky::Vec2 pos;
        float angle = 0;
        bool shown = TargetMarker::edgePlacement(c.viewport, half, sky::Vec2(0.5f), pos, angle);
        SCOPED_TRACE(::testing::Message() << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z);
        EXPECT_EQ(shown, c.shown);
        // The position and angle in the rows without an arrow are fillers and are not compared.
        if (!c.shown) continue;
        EXPECT_NEAR(pos.x, c.pos.x, 1e-3f);
        EXPECT_NEAR(pos.y, c.pos.y, 1e-3f);
        // Compares the angles as directions, so -180 and 180 count as equal. Adding 720 keeps the
        // remainder positive, and a tiny negative difference ends up just below 360, hence the
        // second test.
        float d = std::fmod(angle - c.angle + 720.f, 360.f);
        EXPECT_TRUE(d < 1e-2f || d > 360 - 1e-2f) << angle;
    }
}

TEST(TargetMarkerEdge, TheLandingArrowStepsAsideAlongTheEdgeWhenBothPointTheSameWay) {
    const sky::Vec2 half(3.2f, 1.8f), margin(0.5f); // edges at x = +-2.7, y = +-1.3
    // `fixed` stays and `moved` gives way, on the side it already leans to. If that would run past
    // the end of the edge it goes the other way: 1.1 + 0.62 = 1.72 is beyond 1.3, so it lands at
    // 1.1 - 0.62 = 0.48.
    struct Case {
        const char* what;
        sky::Vec2 fixed, moved;
        bool moves;
        sky::Vec2 after;
    } cases[] = {
        {"far apart", {2.7f, 0}, {-2.7f, 0}, false, {-2.7f, 0}},
        {"same place on the right edge", {2.7f, 0}, {2.7f, 0}, true, {2.7f, 0.62f}},
        {"just below on the right edge", {2.7f, 0}, {2.7f, -0.2f}, true, {2.7f, -0.62f}},
        {"near the top: goes below", {2.7f, 1.1f}, {2.7f, 1.2f}, true, {2.7f, 0.48f}},
        {"bottom edge, to the left", {0, -1.3f}, {-0.1f, -1.3f}, true, {-0.62f, -1.3f}},
        {"bottom edge, at its end", {-2.4f, -1.3f}, {-2.5f, -1.3f}, true, {-1.78f, -1.3f}},
    };
    for (const Case& c : cases) {
        // A copy, because the call moves its argument in place.
        sky::Vec2 m = c.moved;
        EXPECT_EQ(TargetMarker::separateOnEdge(c.fixed, m, half, margin, 0.62f), c.moves) << c.what;
        EXPECT_NEAR(m.x, c.after.x, 1e-4f) << c.what;
        EXPECT_NEAR(m.y, c.after.y, 1e-4f) << c.what;
        if (c.moves) {
            EXPECT_GE(glm::length(m - c.fixed), 0.62f - 1e-4f) << c.what;
        }
    }
}

TEST(TargetMarkerEdge, AnArrowKeepsOutOfTheCornersThePanelsHold) {
    // The play HUD's corners: the minimap column top left, the pause row top right, the
    // key help along the bottom left. Edges at x = +-1.9, y = +-1.08.
    const sky::Vec2 half(3.2f, 1.8f), margin(1.3f, 0.72f), extent(0.28f, 0.44f);
    // Each corner holds the signs of its side in x and y, then its width and height. The first
    // reaches in to x = -3.2 + 2.1 = -1.1 and down to y = 1.8 - 2.0 = -0.2.
    const std::vector<sky::Vec4> corners = {{-1, 1, 2.1f, 2.0f}, {1, 1, 1.25f, 1.2f}, {-1, -1, 3.0f, 0.56f}};
    // An arrow leaves until its half size just clears the panel: below the column that is -0.2 -
    // 0.44 = -0.64, to its right -1.1 + 0.28 = -0.82. The nearest way out does not always win: the
    // first row slides 1.14 down its edge although 1.08 to the right would do.
    struct Case {
        const char* what;
        std::vector<sky::Vec4> corners;
        sky::Vec2 pos;
        bool moves;
        sky::Vec2 after;
    } cases[] = {
        {"left edge, beside the column: down below it", corners, {-1.9f, 0.5f}, true, {-1.9f, -0.64f}},
        {"top edge over the column: along to its right", corners, {-1.5f, 1.08f}, true, {-0.82f, 1.08f}},
        {"bottom edge over the key help: steps up over it", corners, {-1.0f, -1.08f}, true, {-1.0f, -0.8f}},
        {"left edge, low: up out of the key help", corners, {-1.9f, -1.08f}, true, {-1.9f, -0.8f}},
        {"right edge, by the pause row: the short way in", corners, {1.9f, 0.9f}, true, {1.67f, 0.9f}},
        {"right edge, below the pause row: stays", corners, {1.9f, 0}, false, {1.9f, 0}},
        {"bottom edge, right of the key help: stays", corners, {0.5f, -1.08f}, false, {0.5f, -1.08f}},
        {"a corner as tall as the edge: off it, into the view",
         {{-1, 1, 2.1f, 3.6f}},
         {-1.9f, 0},
         true,
         {-0.82f, 0}},
        {"no corners", {}, {-1.9f, 0.5f}, false, {-1.9f, 0.5f}},
    };
    for (const Case& c : cases) {
        sky::Vec2 p = c.pos;
        EXPECT_EQ(TargetMarker::leaveCorners(p, half, margin, c.corners, extent), c.moves) << c.what;
        EXPECT_NEAR(p.x, c.after.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.after.y, 1e-4f) << c.what;
        // Wherever it went, it overlaps no corner now.
        for (const sky::Vec4& k : c.corners) {
            // The panel's inner borders, seen from the middle of the view.
            const float ix = (k.x < 0 ? -1.f : 1.f) * (half.x - k.z),
                        iy = (k.y < 0 ? -1.f : 1.f) * (half.y - k.w);
            // Arrow and panel overlap only if they do so in both axes. The small tolerance allows
            // them to touch, which is where leaveCorners puts the arrow.
            const bool inX = k.x > 0 ? p.x + extent.x > ix + 1e-4f : p.x - extent.x < ix - 1e-4f;
            const bool inY = k.y > 0 ? p.y + extent.y > iy + 1e-4f : p.y - extent.y < iy - 1e-4f;
            EXPECT_FALSE(inX && inY) << c.what;
        }
    }
}

TEST(TargetMarkerEdge, TheLandingArrowStepsAsideClearOfTheCorners) {
    const sky::Vec2 half(3.2f, 1.8f), margin(1.3f, 0.72f), extent(0.28f, 0.44f);
    // The column is 0.1 taller than in the test above and now ends at y = -0.3. On the left edge
    // an arrow's centre then fits only between -0.8 and -0.74.
    const std::vector<sky::Vec4> corners = {{-1, 1, 2.1f, 2.1f}, {1, 1, 1.25f, 1.2f}, {-1, -1, 3.0f, 0.56f}};
    // Up by 0.62 from the middle of the right edge, the arrow's top would be at 1.06, inside the
    // pause row that starts at 0.6, so it goes down. On the left edge up meets the column and down
    // passes the end at -1.08, so it moves inwards to -1.9 + 0.62 = -1.28.
    struct Case {
        const char* what;
        sky::Vec2 fixed, moved;
        bool moves;
        sky::Vec2 after;
    } cases[] = {
        {"apart: stays", {1.9f, 0}, {-1.9f, -0.74f}, false, {-1.9f, -0.74f}},
        {"right edge, up would reach the pause row: down", {1.9f, 0}, {1.9f, 0}, true, {1.9f, -0.62f}},
        {"right edge, low: up as ever", {1.9f, -0.9f}, {1.9f, -0.9f}, true, {1.9f, -0.28f}},
        // Between the minimap column and the key help the left edge holds one arrow.
        {"left edge, no room either way: into the view",
         {-1.9f, -0.74f},
         {-1.9f, -0.74f},
         true,
         {-1.28f, -0.74f}},
    };
    for (const Case& c : cases) {
        sky::Vec2 m = c.moved;
        EXPECT_EQ(TargetMarker::stepAside(c.fixed, m, half, margin, corners, extent, 0.62f), c.moves)
            << c.what;
        EXPECT_NEAR(m.x, c.after.x, 1e-4f) << c.what;
        EXPECT_NEAR(m.y, c.after.y, 1e-4f) << c.what;
        if (c.moves) {
            // Stepping clear of the panels must not cost the gap between the two arrows.
            EXPECT_GE(glm::length(m - c.fixed), 0.62f - 1e-4f) << c.what;
        }
    }
}

TEST(TargetMarkerRing, WithTouchControlsTheArrowsStandOnARingRoundTheMiddle) {
    const sky::Vec2 half(3.2f, 1.8f);
    // The offset from the middle is scaled by the half size of the view before it is brought to
    // the ring's radius. For (2, 2) that gives the direction (3.2, 1.8), of length 3.67, and so
    // (0.8716, 0.4903) and not an even diagonal.
    struct Case {
        sky::Vec3 viewport;
        bool shown;
        sky::Vec2 pos;
    } cases[] = {
        {{0.5f, 0.5f, 10}, false, {0, 0}},            // on screen: no arrow, as on the edge
        {{1.5f, 0.5f, 10}, true, {1, 0}},             // off to the right
        {{0.5f, -0.4f, 10}, true, {0, -1}},           // below
        {{0.5f, 0.5f, -10}, true, {0, -1}},           // straight behind: downwards
        {{2.0f, 2.0f, 10}, true, {0.8716f, 0.4903f}}, // up and right: along the edge's direction
    };
    for (const Case& c : cases) {
        sky::Vec2 pos, edgePos;
        float angle = 0, edgeAngle = 0;
        SCOPED_TRACE(::testing::Message() << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z);
        EXPECT_EQ(TargetMarker::ringPlacement(c.viewport, half, 1.f, pos, angle), c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(pos.x, c.pos.x, 1e-3f);
        EXPECT_NEAR(pos.y, c.pos.y, 1e-3f);
        // The margin is zero here because only the angle is used, and it depends on the direction
        // alone.
        TargetMarker::edgePlacement(c.viewport, half, sky::Vec2(0), edgePos, edgeAngle);
        EXPECT_NEAR(angle, edgeAngle, 1e-3f); // points where the edge arrow would
    }
    // Two arrows the same way: the second turns round the ring until they are a gap apart.
    sky::Vec2 moved(1, 0);
    EXPECT_TRUE(TargetMarker::separateOnRing(sky::Vec2(1, 0), moved, 0.62f));
    EXPECT_NEAR(glm::length(moved), 1.f, 1e-4f);
    // The gap is the straight distance between the arrows, not the arc. On a ring of radius 1,
    // 0.62 is a turn of about 36 degrees.
    EXPECT_NEAR(glm::length(moved - sky::Vec2(1, 0)), 0.62f, 1e-3f);
    sky::Vec2 below(0.9f, -0.2f);
    // Brought onto the ring first. It is then about 0.22 from the fixed arrow, too close, and has
    // to turn further down.
    below = glm::normalize(below);
    EXPECT_TRUE(TargetMarker::separateOnRing(sky::Vec2(1, 0), below, 0.62f));
    EXPECT_LT(below.y, 0.f); // kept to the side it leaned to
    // On the opposite side the two are 2 apart, so nothing moves.
    sky::Vec2 apart(-1, 0);
    EXPECT_FALSE(TargetMarker::separateOnRing(sky::Vec2(1, 0), apart, 0.62f));
}

} // namespace
} // namespace skylift::testing
