// SPDX-License-Identifier: MIT
#include <SDL2/SDL.h>
#include <functional>
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/clipped_sprite.h"
#include "platform/ui/hud_canvas.h"
#include "platform/ui/sliced_sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_axis_pad.h"
#include "platform/ui/virtual_button.h"
#include "platform/ui/virtual_stick.h"

using namespace sky;

namespace {

// The target of the buttons under test: records what arrived.
class ClickProbe : public Behaviour {
  public:
    // Counts the runs of Ping, which takes no argument. OnButtonClick appends to args instead, so
    // a test can tell which button fired, how often, and with what number.
    int plain = 0;
    std::vector<int> args;
    void Ping() { ++plain; }
    void OnButtonClick(int n) { args.push_back(n); }
};
// The scenes below name their operations as strings, "Ping" and "OnButtonClick". These must match
// the names registered here, or the buttons under test have nothing to call.
SKY_CLASS(ClickProbe, r) {
    r.op("Ping", &ClickProbe::Ping);
    r.op("OnButtonClick", &ClickProbe::OnButtonClick);
}

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-ui-cfg");
}

// GoogleTest builds a new fixture for each test, so each starts with its own engine, an empty
// probe and a new log. The helpers take window pixels from the top-left, the same coordinates the
// draw list uses, so a position read from a quad can be clicked as it is.
struct UiTest : testing::Test {
    Engine engine{quiet()};
    // Builds the scene and runs one frame, so that the elements are laid out before a test presses
    // on them or reads the draw list. A scene that fails to build reports its error and skips the
    // frame.
    void load(const char* json) {
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(Json::parse(json), "test.json", err)) << err;
        engine.frame(1.f / 60);
    }
    // The path must name an object of the scene as it stands; the expectation prints the path that
    // does not.
    SceneObject& obj(const char* path) {
        SceneObject* o = engine.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Mouse positions are given in window pixels from the top-left, as the draw list is.
    void mouse(Vec2 topLeft, bool down) {
        // setMouse counts y from the bottom, so y is flipped here: in the 720 pixel high window a
        // click at (640, 160) is passed on as (640, 560). The frame that follows lets the engine
        // act on this state before the next one replaces it.
        Vec2 s = engine.ui().screenSize();
        engine.input().setMouse(Vec2(topLeft.x, s.y - topLeft.y), 0, down);
        engine.frame(1.f / 60);
    }
    // Press and release each get a frame of their own. Set within a single frame, the release
    // would overwrite the press before the buttons saw it.
    void click(Vec2 p) {
        mouse(p, true);
        mouse(p, false);
    }
    // Feeds one SDL touch event. SDL gives finger positions as fractions of the window with y from
    // the top, so this divides by the window size and flips nothing: (240, 510) in 1280x720
    // becomes (0.1875, 0.708). Unlike mouse() it runs no frame, so that several fingers can change
    // before the same frame.
    void finger(Uint32 type, SDL_FingerID id, Vec2 topLeft) {
        Vec2 s = engine.ui().screenSize();
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = topLeft.x / s.x;
        e.tfinger.y = topLeft.y / s.y;
        engine.input().handleEvent(&e);
    }
    // The quads of one texture, in draw order. The tests lean on that order, taking index 0 as the
    // first element of the canvas. The result is a copy, so quads taken before a frame can be
    // compared with those after it.
    std::vector<UiQuad> quadsOf(int texture) {
        std::vector<UiQuad> out;
        for (auto& q : engine.ui().drawList())
            if (q.texture == texture) out.push_back(q);
        return out;
    }
};

// A canvas at the reference resolution: one HUD unit is one pixel, the origin at (640, 360).
const char* kButtons = R"({"objects": [
  {"name": "Handler", "behaviours": [{"class": "ClickProbe"}]},
  {"name": "UICamera", "layer": 5, "behaviours": [{"class": "HudCanvas"}], "children": [
    {"name": "level3", "position": [-200, 0, 0], "behaviours": [
      {"class": "Sprite", "fields": {"sprite": "button", "size": [100, 100]}},
      {"class": "Button", "fields": {"target": "Handler", "operation": "OnButtonClick", "hasArg": true, "intArg": 3}}]},
    {"name": "ping", "position": [200, 0, 0], "behaviours": [
      {"class": "Sprite", "fields": {"sprite": "button_round", "size": [100, 100]}},
      {"class": "Button", "fields": {"target": "Handler", "operation": "Ping"}}]}
  ]}]})";

// The buttons are 100 units wide around x = -200 and x = 200, so they cover pixels 390 to 490 and
// 790 to 890. The click at 700 falls in the gap. The 3 that arrives is the button's intArg.
TEST_F(UiTest, ButtonClickSendsItsOperationAndArgumentToTheTarget) {
    load(kButtons);
    auto* probe = obj("Handler").getBehaviour<ClickProbe>();
    click({440, 360}); // level3's centre
    click({840, 360});
    click({700, 360}); // between the buttons
    EXPECT_EQ(probe->args, std::vector<int>({3}));
    EXPECT_EQ(probe->plain, 1);

    // A press that slides off before release is no click.
    mouse({440, 360}, true);
    // Pixel 600 is past the button's right edge at 490. The pointer moves there in a frame of its
    // own while still held, so the release happens off the button.
    mouse({600, 360}, true);
    mouse({600, 360}, false);
    EXPECT_EQ(probe->args.size(), 1u);

    // Once the target is destroyed a click runs nothing, and says so.
    engine.destroy(obj("Handler"));
    // The probe went with its handler, so from here on the test reads the log and no longer the
    // probe.
    engine.frame(1.f / 60);
    click({840, 360});
    EXPECT_TRUE(engine.log().contains("no target object"));
}

// Headless the frame lays out only the objects that lead to elements taking pointers:
// a button that comes in later, on a new object, on an object that had none, or with an
// object shown, is found and takes its click.
TEST_F(UiTest, ButtonsThatComeInLaterTakeClicksHeadless) {
    // Each case brings a clickable button to the same place by another route, so that one click
    // position serves them all.
    struct Case {
        const char* what;
        std::function<void(Engine&)> bringIn;
    };
    // The buttons all end up at (0, 200) in HUD units. HUD y runs up and window y down, so that is
    // pixel (640, 360 - 200) = (640, 160).
    const Case cases[] = {
        {"a new object",
         [](Engine& e) {
             SceneObject& o = e.createObject("late", e.findPath("UICamera"));
             o.transform().setLocalPosition(Vec3(0, 200, 0));
             o.addBehaviour<Sprite>().size = Vec2(100, 100);
             auto& b = o.addBehaviour<Button>();
             b.target = e.findPath("Handler");
             b.operation = "Ping";
         }},
        {"an object that had no button",
         [](Engine& e) {
             // This object is already in the scene with a sprite and has been through a frame
             // without a button. Adding the behaviour must be enough to have it laid out for
             // pointers.
             SceneObject& o = *e.findPath("UICamera/label");
             auto& b = o.addBehaviour<Button>();
             b.target = e.findPath("Handler");
             b.operation = "Ping";
         }},
        {"an object shown", [](Engine& e) { e.findPath("UICamera/hidden")->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Objects brought in by one case must not take the clicks of the next, so each case begins
        // from an emptied scene.
        engine.clearScene();
        load(R"({"objects": [
          {"name": "Handler", "behaviours": [{"class": "ClickProbe"}]},
          {"name": "UICamera", "layer": 5, "behaviours": [{"class": "HudCanvas"}], "children": [
            {"name": "label", "position": [0, 200, 0], "behaviours": [
              {"class": "Sprite", "fields": {"sprite": "button", "size": [100, 100]}}]},
            {"name": "hidden", "active": false, "position": [0, 200, 0], "behaviours": [
              {"class": "Sprite", "fields": {"sprite": "button", "size": [100, 100]}},
              {"class": "Button", "fields": {"target": "Handler", "operation": "Ping"}}]}
          ]}]})");
        // Looked up anew in each case, since the Handler of the case before went with the cleared
        // scene.
        auto* probe = obj("Handler").getBehaviour<ClickProbe>();
        // This click shows that the spot takes nothing yet. The click after bringIn then proves
        // that the new button made the difference.
        click({640, 160});
        EXPECT_EQ(probe->plain, 0) << "nothing to click yet";
        c.bringIn(engine);
        // The newcomer gets a frame to be laid out in before the press arrives.
        engine.frame(1.f / 60);
        click({640, 160});
        EXPECT_EQ(probe->plain, 1);
    }
}

// Three separate switches can turn a button off: its own interactable flag, the behaviour's
// enabled state and the object's active state. Each is tried alone, against both a pointer click
// and a direct "Tap" call.
TEST_F(UiTest, DisabledOrInactiveButtonsIgnoreClicksAndRefuseTaps) {
    struct Case {
        const char* what;
        bool interactable, componentEnabled, objectActive, fires;
    } cases[] = {
        {"normal", true, true, true, true},
        {"not interactable", false, true, true, false},
        {"component disabled", true, false, true, false},
        {"object inactive", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps the clicks, the log and the switches of one case out of
        // the next.
        Engine fresh{quiet()};
        std::string err;
        ASSERT_TRUE(fresh.scenes().buildJson(Json::parse(kButtons), "test.json", err)) << err;
        SceneObject& b = *fresh.findPath("UICamera/level3");
        auto* button = b.getBehaviour<Button>();
        button->interactable = c.interactable;
        button->setEnabled(c.componentEnabled);
        b.setActive(c.objectActive);
        fresh.frame(1.f / 60);
        auto* probe = fresh.findPath("Handler")->getBehaviour<ClickProbe>();

        // One frame pressed, then one released. No flip of y is needed here: 360 is the middle of
        // the 720 pixel window, the same from the top as from the bottom.
        for (bool down : {true, false}) {
            fresh.input().setMouse(Vec2(440, 360), 0, down);
            fresh.frame(1.f / 60);
        }
        EXPECT_EQ(probe->args.size(), c.fires ? 1u : 0u) << "click";

        // Emptied so that a "tap refused" found below can only come from the tap that follows, not
        // from the click before it.
        fresh.log().clear();
        // The call returns true even when the button refuses the tap, so the return value says
        // nothing about whether it fired. The refusal shows in the log and in the missing
        // argument.
        EXPECT_TRUE(button->call("Tap"));
        // The earlier click already left one argument when the button fires, so a tap that goes
        // through makes two.
        EXPECT_EQ(probe->args.size(), c.fires ? 2u : 0u) << "tap";
        EXPECT_EQ(fresh.log().contains("tap refused"), !c.fires);
    }
}

// The grey look must follow the present state both ways. Each way of switching the button off is
// tried in turn, and the colour afterwards must equal the first one exactly, so no dimming may
// build up from round to round.
TEST_F(UiTest, ButtonsThatTakeNoTapsLookGreyedAndGiveTheirLookBack) {
    load(kButtons);
    auto* button = obj("UICamera/level3").getBehaviour<Button>();
    // level3 is the first child of the canvas, so its sprite is the first atlas quad.
    const Color normal = quadsOf(Ui::kAtlasTexture)[0].color;
    for (bool componentOff : {false, true}) {
        SCOPED_TRACE(componentOff ? "component disabled" : "not interactable");
        if (componentOff)
            button->setEnabled(false);
        else
            button->interactable = false;
        engine.frame(1.f / 60);
        Color c = quadsOf(Ui::kAtlasTexture)[0].color;
        EXPECT_LT(c.r, normal.r);
        EXPECT_LT(c.a, normal.a);
        // Both switches are put back, whichever one this round turned off, so the second round
        // starts from a normal button.
        button->setEnabled(true);
        button->interactable = true;
        engine.frame(1.f / 60);
        EXPECT_EQ(quadsOf(Ui::kAtlasTexture)[0].color, normal);
    }
}

// Index 0 is level3 and index 1 is ping, in the order of the scene. One frame shows both looks at
// once: level3 dimmed in colour and alpha, ping narrower while it is held.
TEST_F(UiTest, NotInteractableButtonLooksGreyedAndPressedButtonShrinks) {
    load(kButtons);
    auto before = quadsOf(Ui::kAtlasTexture);
    ASSERT_EQ(before.size(), 2u);
    obj("UICamera/level3").getBehaviour<Button>()->interactable = false;
    mouse({840, 360}, true); // hold "ping"
    auto after = quadsOf(Ui::kAtlasTexture);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_LT(after[0].color.r, before[0].color.r);
    EXPECT_LT(after[0].color.a, before[0].color.a);
    EXPECT_LT(after[1].p1.x - after[1].p0.x, before[1].p1.x - before[1].p0.x);
    mouse({840, 360}, false);
    EXPECT_EQ(obj("Handler").getBehaviour<ClickProbe>()->plain, 1) << "the shrunken look keeps the hit area";
}

// The same sprite is shown by two classes at the same size, one cut by a clip rectangle and one by
// a fill amount. For each amount both must emit the same part, so the loop checks their quads
// alike.
TEST_F(UiTest, ClippedSpritesAndFillsEmitThePartShown) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "bar", "behaviours": [{"class": "ClippedSprite", "fields": {"sprite": "bar", "size": [400, 40]}}]},
      {"name": "gauge", "position": [0, 100, 0], "behaviours": [{"class": "UiImage", "fields": {"sprite": "bar", "size": [400, 40]}}]}
    ]}]})");
    auto* clip = obj("UICamera/bar").getBehaviour<ClippedSprite>();
    auto* fill = obj("UICamera/gauge").getBehaviour<UiImage>();
    const UiSprite& s = engine.ui().sprite("bar");
    // Widths follow from the 400 unit sprite: 0.25 shows 100 pixels. An amount of 0 emits no quad
    // at all rather than an empty one, and 1.2 is held to the full 400.
    struct Case {
        float amount;
        int quads;
        float width; // pixels
    } cases[] = {{1, 1, 400}, {0.25f, 1, 100}, {0, 0, 0}, {1.2f, 1, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The clip rectangle is x, y, width and height as fractions of the sprite, so this keeps
        // the left part.
        clip->setClipRect(0, 0, c.amount, 1);
        fill->fillAmount = c.amount;
        engine.frame(1.f / 60);
        auto q = quadsOf(Ui::kAtlasTexture);
        ASSERT_EQ(q.size(), static_cast<size_t>(2 * c.quads));
        for (const UiQuad& quad : q) {
            // The sprite is 400 wide around x = 640, so its left edge is at 440.
            EXPECT_FLOAT_EQ(quad.p0.x, 440) << "both fill from the left edge";
            EXPECT_NEAR(quad.p1.x - quad.p0.x, c.width, 1e-3);
            // The texture must be cut by the same share as the quad. A quarter of the width has to
            // show a quarter of the sprite, not the whole sprite squeezed into 100 pixels.
            EXPECT_NEAR((quad.uv1.x - quad.uv0.x) / (s.uv1.x - s.uv0.x), std::min(c.amount, 1.f), 1e-4);
            EXPECT_NEAR(quad.p1.y - quad.p0.y, 40, 1e-3);
        }
    }
    // Sliced, the bar keeps its rounded ends and the clip cuts through the slices.
    clip->sliced = true;
    // A quarter of 400 is 100, so the visible part runs from 440 to 540. The gauge is set to 0
    // below to leave only the slices of the bar in the list.
    clip->setClipRect(0, 0, 0.25f, 1);
    fill->fillAmount = 0;
    engine.frame(1.f / 60);
    float covered = 0, right = 0;
    // The widths are added over all three rows of slices, so a fully covered clip sums to 3 x 100
    // = 300. A gap within a row would lower the sum and an overlap would raise it.
    for (const UiQuad& quad : quadsOf(Ui::kAtlasTexture)) {
        covered += quad.p1.x - quad.p0.x;
        right = std::max(right, quad.p1.x);
        EXPECT_GE(quad.p0.x, 440 - 1e-3);
    }
    EXPECT_NEAR(right, 540, 1e-3);
    EXPECT_NEAR(covered, 100 * 3, 1e-2) << "three rows of slices, a quarter of the width each";
    // Back to a plain sprite, so that the next clip yields a single quad.
    clip->sliced = false;

    // A clip of the upper half keeps the top rows of the sprite.
    clip->setClipRect(0, 0.5f, 1, 0.5f);
    // The clip's y counts from the bottom of the sprite, so starting at 0.5 keeps the upper half.
    // The bar spans 340 to 380 on screen, with y down, which leaves 340 to 360 and keeps the top
    // texture edge.
    fill->fillAmount = 0;
    engine.frame(1.f / 60);
    auto q = quadsOf(Ui::kAtlasTexture);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].p0.y, 340, 1e-3);
    EXPECT_NEAR(q[0].p1.y, 360, 1e-3);
    EXPECT_NEAR(q[0].uv0.y, s.uv0.y, 1e-5);
}

// The fill is drawn as several quads, so the test sorts their centres into quadrants and asks
// which ones are touched. Quadrants that should be empty are checked as well, so a sweep that
// starts elsewhere or runs the other way shows up.
TEST_F(UiTest, RadialFillSweepsClockwiseFromTheTop) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "cooldown", "behaviours": [{"class": "UiImage", "fields": {"sprite": "button_round", "size": [200, 200],
        "fillMethod": "Radial360", "fillAmount": 0.25}}]}]}]})");
    auto* img = obj("UICamera/cooldown").getBehaviour<UiImage>();
    // The quadrants are listed clockwise from the top right, the order of the sweep. Even at 1 the
    // fill must come in pieces: one quad over the whole image has its centre at (0, 0) and would
    // mark only one quadrant.
    struct Case {
        float amount;
        bool quadrants[4]; // top-right, bottom-right, bottom-left, top-left
    } cases[] = {{0.25f, {true, false, false, false}},
                 {0.5f, {true, true, false, false}},
                 {1, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        img->fillAmount = c.amount;
        engine.frame(1.f / 60);
        bool seen[4] = {};
        for (const UiQuad& q : quadsOf(Ui::kAtlasTexture)) {
            // The quad's centre relative to the middle of the image, which is 200 across, so no
            // centre may lie more than 100 from it.
            Vec2 m = (q.p0 + q.p1) * 0.5f - Vec2(640, 360); // pixels, y down
            EXPECT_LE(glm::length(m), 100.f);
            // With y down, a negative y is the upper half. A centre at (30, -40) counts as
            // quadrant 0, top right, and (-30, 40) as quadrant 2, bottom left.
            seen[m.x >= 0 ? (m.y < 0 ? 0 : 1) : (m.y >= 0 ? 2 : 3)] = true;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(seen[i], c.quadrants[i]) << "quadrant " << i;
    }
}

// Slices come row by row from the top left to the bottom right, so the first and last quads stand
// for the two opposite corners.
TEST_F(UiTest, SlicedSpritesKeepTheirCornersAndShrinkThemWhenTooSmall) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "panel", "behaviours": [{"class": "SlicedSprite", "fields": {"sprite": "panel", "size": [300, 100]}}]}]}]})");
    const UiSprite& s = engine.ui().sprite("panel");
    // A sprite without a border would have no corners to keep, and the cases below would test
    // nothing.
    ASSERT_GT(s.border.x, 0);
    auto* panel = obj("UICamera/panel").getBehaviour<SlicedSprite>();
    // At 300x100 the corners keep the sprite's border width and the panel has 3 x 3 slices. At
    // 40x40 the two borders do not fit side by side, so each corner shrinks to 40 / 2 = 20 and
    // only the four corners remain.
    struct Case {
        Vec2 size;
        float corner; // expected corner width in pixels
        size_t quads; // no empty middle slices when the corners meet
    } cases[] = {{{300, 100}, s.border.x, 9}, {{40, 40}, 20, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.x);
        panel->size = c.size;
        engine.frame(1.f / 60);
        auto q = quadsOf(Ui::kAtlasTexture);
        ASSERT_EQ(q.size(), c.quads);
        EXPECT_NEAR(q[0].p1.x - q[0].p0.x, c.corner, 1e-3) << "top-left corner";
        EXPECT_NEAR(q[0].p0.x, 640 - c.size.x / 2, 1e-3);
        EXPECT_NEAR(q[0].p0.y, 360 - c.size.y / 2, 1e-3);
        EXPECT_NEAR(q[0].uv0.x, s.uv0.x, 1e-5);
        EXPECT_NEAR(q.back().p1.x, 640 + c.size.x / 2, 1e-3) << "bottom-right corner ends at the edge";
        EXPECT_NEAR(q.back().uv1.y, s.uv1.y, 1e-5);
        // The areas must add up to that of the panel: 30000 for the first case, and 4 x 20 x 20 =
        // 1600 for the 40x40 one.
        float covered = 0;
        for (auto& quad : q)
            covered += (quad.p1.x - quad.p0.x) * (quad.p1.y - quad.p0.y);
        EXPECT_NEAR(covered, c.size.x * c.size.y, 1e-2) << "the slices tile the panel";
    }
}

TEST_F(UiTest, LayoutScalesWithTheWindowAndTheUiScaleAndAnchorsStickToEdges) {
    const char* scene =
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "centre", "position": [100, 50, 0], "behaviours": [{"class": "Sprite", "fields": {"size": [100, 20]}}]},
      {"name": "right", "position": [-60, 0, 0], "behaviours": [{"class": "UiAnchor", "fields": {"anchor": "Right"}}],
       "children": [{"name": "icon", "behaviours": [{"class": "Sprite", "fields": {"size": [40, 40]}}]}]}
    ]}]})";
    // k is the smaller of width / 1280 and height / 720, times the interface scale. A 1920x720
    // window stays at 1 because its height sets the limit, and 640x720 drops to 0.5 because its
    // width does.
    struct Case {
        Vec2 screen;
        float uiScale;
        float k; // pixels per HUD unit
    } cases[] = {{{1280, 720}, 1, 1},
                 {{2560, 1440}, 1, 2},
                 {{1920, 720}, 1, 1},
                 {{1280, 720}, 1.5f, 1.5f},
                 {{640, 720}, 1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " scale " << c.uiScale);
        Engine e{quiet()};
        // Scale and window size are set before the scene is built, so the first layout already
        // works with them.
        e.settings().set("/ui/scale", c.uiScale);
        e.input().setScreenSize(c.screen);
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(Json::parse(scene), "test.json", err)) << err;
        e.frame(1.f / 60);
        auto& list = e.ui().drawList();
        ASSERT_EQ(list.size(), 2u);
        Vec2 mid = c.screen * 0.5f;
        const UiQuad& centre = list[0];
        // The sprite is 100 right of and 50 above the middle. At 2560x1440, where k is 2, that
        // puts its centre at (1280 + 200, 720 - 100) = (1480, 620).
        EXPECT_NEAR((centre.p0.x + centre.p1.x) / 2, mid.x + 100 * c.k, 1e-3);
        EXPECT_NEAR((centre.p0.y + centre.p1.y) / 2, mid.y - 50 * c.k, 1e-3);
        EXPECT_NEAR(centre.p1.x - centre.p0.x, 100 * c.k, 1e-3);
        const UiQuad& icon = list[1];
        // The anchor holds to the window's edge, not to the 1280 unit reference width: in the
        // 1920x720 window the icon is at 1860, although k is 1.
        EXPECT_NEAR((icon.p0.x + icon.p1.x) / 2, c.screen.x - 60 * c.k, 1e-3)
            << "stays 60 units from the right edge";
    }
}

// With 100 pixels to a unit, the parent's move, doubled scale and quarter turn all have to reach
// the one quad of its child.
TEST_F(UiTest, TransformScaleRotationAndFlipsReachTheQuads) {
    load(
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas", "fields": {"pixelsPerUnit": 100}}], "children": [
      {"name": "panel", "position": [1, 0, 0], "scale": [2, 2, 1], "rotation": [0, 0, 90], "children": [
        {"name": "icon", "position": [0.5, 0, 0], "behaviours": [{"class": "Sprite", "fields": {"size": [0.5, 0.25], "flipX": true}}]}]}
    ]}]})");
    auto& list = engine.ui().drawList();
    ASSERT_EQ(list.size(), 1u);
    const UiQuad& q = list[0];
    // Parent at x = 100 px; the child's 0.5 along the parent's turned x axis is 100 px up.
    EXPECT_NEAR((q.p0.x + q.p1.x) / 2, 740, 1e-3);
    // The child's offset is 0.5 x 2 x 100 = 100 pixels. HUD y runs up, so the quad's centre is at
    // 360 - 100 = 260.
    EXPECT_NEAR((q.p0.y + q.p1.y) / 2, 260, 1e-3);
    // The corners describe the quad before it is turned, so width and height are not swapped by
    // the 90 degrees. The turn is carried apart, in rotation, as radians.
    EXPECT_NEAR(q.p1.x - q.p0.x, 100, 1e-3);
    EXPECT_NEAR(q.p1.y - q.p0.y, 50, 1e-3);
    EXPECT_NEAR(q.rotation, 3.14159265f / 2, 1e-4);
    // The flip swaps the texture coordinates and leaves the corners in order, so p0.x stays below
    // p1.x.
    EXPECT_GT(q.uv0.x, q.uv1.x) << "flipped";
}

TEST_F(UiTest, MissingSpriteIsLoggedOnceAndDrawnAsAPlaceholder) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "a", "behaviours": [{"class": "Sprite", "fields": {"sprite": "no such sprite", "size": [10, 10]}}]},
      {"name": "b", "behaviours": [{"class": "Sprite", "fields": {"sprite": "no such sprite", "size": [10, 10]}}]}]}]})");
    // A second frame on top of the one load() ran. Two sprites over two frames share the missing
    // name, and the log must still name it only once.
    engine.frame(1.f / 60);
    EXPECT_EQ(engine.ui().drawList().size(), 2u);
    int lines = 0;
    for (auto& l : engine.log().lines())
        if (l.text.find("no such sprite") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

// First the place of a single line is checked, then the wrapping of a longer text in a narrow
// width.
TEST_F(UiTest, TextMeshBakesGlyphsAlignsAndWraps) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "label", "behaviours": [{"class": "TextMesh", "fields": {"text": "TIME 120", "fontSize": 40, "alignment": "MiddleLeft"}}]}]}]})");
    auto* text = obj("UICamera/label").getBehaviour<TextMesh>();
    const int fontTex = engine.ui().font(false).textureId();
    const UiTexture* tex = engine.ui().texture(fontTex);
    ASSERT_NE(tex, nullptr);
    auto glyphs = quadsOf(fontTex);
    // "TIME 120" has eight characters, and the space between the words draws nothing.
    ASSERT_EQ(glyphs.size(), 7u) << "one quad per visible glyph";
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& q : glyphs) {
        minX = std::min(minX, q.p0.x);
        maxX = std::max(maxX, q.p1.x);
        minY = std::min(minY, q.p0.y);
        maxY = std::max(maxY, q.p1.y);
    }
    // The first letter need not touch its origin exactly, so a few pixels are allowed. The checks
    // below keep the line under the font size in height and around the middle at 360.
    EXPECT_NEAR(minX, 640, 4) << "left-aligned at the origin";
    EXPECT_GT(maxX - minX, 100);
    EXPECT_LT(maxY - minY, 40);
    EXPECT_LT(minY, 360);
    EXPECT_GT(maxY, 340);

    text->maxWidth = 100;
    text->setText("one two three four");
    engine.frame(1.f / 60);
    float top = 1e9f, bottom = -1e9f;
    for (auto& q : quadsOf(fontTex)) {
        top = std::min(top, q.p0.y);
        bottom = std::max(bottom, q.p1.y);
        EXPECT_LE(q.p1.x, 640 + 100 + 1) << "wrapped inside the width";
    }
    // A single line was shown above to be under 40 pixels high, so more than 100 can only come
    // from several lines.
    EXPECT_GT(bottom - top, 100) << "several lines";
}

TEST_F(UiTest, GlyphsKeepTheirTexelsWhenTheFontTextureGrowsMidFrame) {
    // Every printable Latin-1 character at many sizes (ones baked exactly, not rounded):
    // far more than the first texture holds, so it grows while this frame's labels are set.
    std::string all;
    // Codes 127 to 160 are left out: the delete character, the control codes after it and the
    // no-break space have nothing to draw. That leaves 94 + 95 = 189 characters.
    for (uint32_t cp = 33; cp < 256; ++cp) {
        if (cp >= 127 && cp < 161) continue;
        // UTF-8 by hand: codes below 0x80 are one byte, the rest up to 255 take two. 0xE9, for
        // instance, becomes 0xC3 0xA9.
        if (cp < 0x80)
            all += static_cast<char>(cp);
        else
            all += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    Json scene = Json::parse(
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": []}]})");
    // Each size from 12 to 24 and the even ones from 26 to 64 make 33 labels. With 189 characters
    // each, that is over 6000 glyphs.
    std::vector<int> sizes;
    for (int size = 12; size <= 24; ++size)
        sizes.push_back(size);
    for (int size = 26; size <= 64; size += 2)
        sizes.push_back(size);
    for (int size : sizes)
        scene["objects"][0]["children"].push_back(
            {{"name", "t" + std::to_string(size)},
             {"behaviours",
              Json::array({{{"class", "TextMesh"}, {"fields", {{"text", all}, {"fontSize", size}}}}})}});
    std::string err;
    // Built here without load(), because load() runs a frame at once. The texture height has to be
    // read before the first labels are set.
    ASSERT_TRUE(engine.scenes().buildJson(scene, "test.json", err)) << err;
    const int fontTex = engine.ui().font(false).textureId();
    int heightBefore = engine.ui().texture(fontTex)->height;
    engine.frame(1.f / 60);
    auto glyphs = quadsOf(fontTex); // headless, the frame's labels are set when asked for
    // Asked for again after the frame, so that the height used below is the one the texture has
    // grown to.
    const UiTexture* tex = engine.ui().texture(fontTex);
    ASSERT_GT(tex->height, heightBefore) << "the texture had to grow";
    ASSERT_GT(glyphs.size(), 2000u);
    // Texture coordinates are fractions of the height, so quads set before the growth must be
    // brought in line with the new one. Had the height doubled and a quad kept its old fractions,
    // it would measure twice its pixel height here.
    for (const UiQuad& q : glyphs) {
        // Unscaled text is drawn texel for pixel.
        ASSERT_NEAR((q.uv1.y - q.uv0.y) * tex->height, q.p1.y - q.p0.y, 0.01)
            << "glyph at " << q.p0.x << "," << q.p0.y;
        ASSERT_NEAR((q.uv1.x - q.uv0.x) * tex->width, q.p1.x - q.p0.x, 0.01);
        ASSERT_LE(q.uv1.y, 1.f);
    }
}

// A label that did not change hands out the quads of its last draw: after each change,
// and in the frames after it, it draws exactly what a label drawn for the first time
// draws there, also when the font texture grows later in the same frame.
TEST_F(UiTest, ALabelDrawnFromItsKeptQuadsMatchesAFreshDraw) {
    load(
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas", "fields": {"largeTextScale": 1.3}}], "children": [
      {"name": "group", "children": [
        {"name": "label", "behaviours": [{"class": "TextMesh", "fields": {"text": "SCORE 10", "fontSize": 30}}]}]}]}]})");
    // The references stay good through the whole test: the label and its group are changed in
    // place and never replaced.
    SceneObject& group = obj("UICamera/group");
    SceneObject& label = obj("UICamera/group/label");
    TextMesh& kept = *label.getBehaviour<TextMesh>();
    const int fontTex = engine.ui().font(false).textureId();
    // Marks the filler labels added by the last case. They share the font texture with the label,
    // and check() drops their quads by this colour.
    const Color other(0.25f, 0.5f, 0.75f, 1);
    std::string many;
    for (uint32_t cp = 33; cp < 127; ++cp)
        many += static_cast<char>(cp);
    // Compares the label with a clone made just now, which has no earlier draw to reuse. Both lie
    // in the same group at the same place, so their quads must agree one by one. Called twice
    // after a change, it covers the fresh draw first and the kept quads next.
    auto check = [&] {
        // The twin comes after the label (and after anything added to the group).
        SceneObject& twin = engine.instantiate(label, &group);
        engine.frame(1.f / 60);
        std::vector<UiQuad> mine;
        for (const UiQuad& q : quadsOf(fontTex))
            if (!(q.color == other)) mine.push_back(q);
        // An empty list would pass every comparison below without testing anything.
        ASSERT_FALSE(mine.empty());
        ASSERT_EQ(mine.size() % 2, 0u);
        // The label's quads fill the first half of the list and the twin's the second, so quad i
        // has its partner at n + i. This holds because the twin comes later in the group than the
        // label.
        const size_t n = mine.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const UiQuad &a = mine[i], &b = mine[n + i];
            ASSERT_EQ(a.p0, b.p0) << "quad " << i;
            ASSERT_EQ(a.p1, b.p1) << "quad " << i;
            // Positions must match exactly, while texture coordinates may differ by rounding, as
            // they can be worked out again when the texture height changes.
            ASSERT_NEAR(a.uv0.x, b.uv0.x, 1e-6f);
            ASSERT_NEAR(a.uv0.y, b.uv0.y, 1e-6f) << "quad " << i;
            ASSERT_NEAR(a.uv1.y, b.uv1.y, 1e-6f) << "quad " << i;
            ASSERT_EQ(a.color, b.color) << "quad " << i;
        }
        // Removed so that the next check again finds the label and one twin, not two.
        engine.destroy(twin);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up: each case starts from what the earlier ones left, so the order matters.
    // Some go through a setter and others write a field directly, and the next draw has to notice
    // either. The growing texture comes last because its labels stay in the scene.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the text", [&] { kept.setText("SCORE 20"); }},
        {"the colour", [&] { kept.color = Color(1, 0, 0, 0.5f); }},
        {"an outline", [&] { kept.outline = true; }},
        {"the outline's colour and width",
         [&] {
             kept.outlineColor = Color(0, 0, 1, 1);
             kept.outlineWidth = 3;
         }},
        {"a shadow",
         [&] {
             kept.outline = false;
             kept.shadow = true;
         }},
        {"the shadow's offset", [&] { kept.shadowOffset = Vec2(4, -1); }},
        {"the group moved", [&] { group.transform().setLocalPosition(Vec3(40, 20, 0)); }},
        {"the group scaled", [&] { group.transform().setLocalScale(Vec3(1.5f)); }},
        {"larger text asked for", [&] { engine.settings().set("/accessibility/largeHudText", true); }},
        {"the font texture grows",
         [&] {
             // These 53 labels of 94 characters each come after the label and before the twin. The
             // texture therefore grows after the label has handed out its quads and before the
             // twin is drawn, in the same frame.
             for (int size = 12; size <= 64; size += 1) {
                 SceneObject& o = engine.createObject("big" + std::to_string(size), &group);
                 auto& t = o.addBehaviour<TextMesh>();
                 t.text = many;
                 t.fontSize = static_cast<float>(size);
                 t.color = other;
             }
         }},
    };
    // Taken before the first change, to show at the end that the texture did grow and the last
    // case tested what it claims.
    const int heightBefore = engine.ui().texture(fontTex)->height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        check(); // drawn afresh after the change
        check(); // drawn again from what it kept
    }
    EXPECT_GT(engine.ui().texture(fontTex)->height, heightBefore) << "the texture had to grow";
}

// The layout keeps the settings it reads between frames: a change made in play reaches
// the next frame.
TEST_F(UiTest, AScaleOrTextSizeChosenInPlayReachesTheNextFrame) {
    load(
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas", "fields": {"largeTextScale": 2}}], "children": [
      {"name": "label", "behaviours": [{"class": "TextMesh", "fields": {"text": "ABC", "fontSize": 20}}]}]}]})");
    const int fontTex = engine.ui().font(false).textureId();
    // The distance from the highest to the lowest edge of the label's glyphs in the latest frame,
    // which stands for the text size on screen.
    auto height = [&] {
        float top = 1e9f, bottom = -1e9f;
        for (const UiQuad& q : quadsOf(fontTex)) {
            top = std::min(top, q.p0.y);
            bottom = std::max(bottom, q.p1.y);
        }
        return bottom - top;
    };
    const float plain = height();
    ASSERT_GT(plain, 5);
    engine.settings().set("/ui/scale", 1.5f);
    engine.frame(1.f / 60);
    // The margins here and below are shares of the height, as letters set at another size need not
    // scale to the exact pixel.
    EXPECT_NEAR(height(), plain * 1.5f, plain * 0.15f);
    // The scale goes back to 1 in the same step as the larger text comes on, so the doubling below
    // comes from the canvas's largeTextScale of 2 alone. Without this it would be threefold.
    engine.settings().set("/ui/scale", 1.f);
    engine.settings().set("/accessibility/largeHudText", true);
    engine.frame(1.f / 60);
    EXPECT_NEAR(height(), plain * 2, plain * 0.2f);
    engine.settings().set("/accessibility/largeHudText", false);
    engine.frame(1.f / 60);
    EXPECT_NEAR(height(), plain, 1);
}

// The same for a 9-sliced panel: kept quads while nothing changed, a fresh draw's
// quads after any change.
TEST_F(UiTest, APanelDrawnFromItsKeptQuadsMatchesAFreshDraw) {
    load(R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
      {"name": "group", "children": [
        {"name": "panel", "behaviours": [{"class": "SlicedSprite", "fields": {"sprite": "panel", "size": [300, 100]}}]}]}]}]})");
    SceneObject& group = obj("UICamera/group");
    SceneObject& panelObject = obj("UICamera/group/panel");
    SlicedSprite& panel = *panelObject.getBehaviour<SlicedSprite>();
    // Works like the label's check: a clone drawn for the first time follows the panel in the
    // list, and quad i is compared with quad n + i. Nothing else in this scene draws from the
    // atlas, so no quads have to be dropped.
    auto check = [&] {
        SceneObject& twin = engine.instantiate(panelObject, &group);
        engine.frame(1.f / 60);
        auto q = quadsOf(Ui::kAtlasTexture);
        ASSERT_FALSE(q.empty());
        ASSERT_EQ(q.size() % 2, 0u);
        const size_t n = q.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(q[i].p0, q[n + i].p0) << "quad " << i;
            ASSERT_EQ(q[i].p1, q[n + i].p1) << "quad " << i;
            ASSERT_EQ(q[i].uv0, q[n + i].uv0) << "quad " << i;
            ASSERT_EQ(q[i].uv1, q[n + i].uv1) << "quad " << i;
            ASSERT_EQ(q[i].color, q[n + i].color) << "quad " << i;
            ASSERT_EQ(q[i].rotation, q[n + i].rotation) << "quad " << i;
        }
        engine.destroy(twin);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // These changes add up too, so later cases run on a panel that is already small, tinted,
    // flipped and moved to another pivot.
    const Case cases[] = {
        {"nothing", [] {}},
        {"the size", [&] { panel.size = Vec2(120, 60); }},
        {"the colour", [&] { panel.color = Color(0, 1, 0, 0.5f); }},
        {"the border scale", [&] { panel.borderScale = 0.5f; }},
        {"no centre", [&] { panel.fillCenter = false; }},
        {"flipped", [&] { panel.flipX = true; }},
        {"the pivot", [&] { panel.pivot = Vec2(0, 1); }},
        {"another sprite",
         [&] {
             // The centre comes back first, since an earlier case switched it off and the new
             // sprite is to be seen whole.
             panel.fillCenter = true;
             panel.setSprite("white");
         }},
        {"the group turned", [&] { group.transform().setLocalEulerAngles(Vec3(0, 0, 30)); }},
        {"the group moved", [&] { group.transform().setLocalPosition(Vec3(-50, 10, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        check();
        check();
    }
}

// In the 1280x720 window the stick is centred at (240, 510), the turn pad at (1040, 510) and the
// fire button at (1040, 310). The pad is 200 wide, so its minus half runs from 940 to 1040 and its
// plus half on to 1140.
const char* kSticks =
    R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas"}], "children": [
  {"name": "stick", "position": [-400, -150, 0], "behaviours": [{"class": "VirtualStick", "fields": {"size": 200, "travel": 0.5}}]},
  {"name": "turn", "position": [400, -150, 0], "behaviours": [{"class": "VirtualAxisPad", "fields": {"axis": "TurnForce", "size": [200, 80]}}]},
  {"name": "fire", "position": [400, 50, 0], "behaviours": [{"class": "VirtualButton", "fields": {"button": "Fire2", "size": 100}}]}
]}]})";

TEST_F(UiTest, StickDragSetsTheVirtualAxesAndSpringsBack) {
    load(kSticks);
    Input& in = engine.input();
    const Vec2 centre{240, 510}; // (-400, -150) in HUD units; full deflection at 50 px
    EXPECT_TRUE(in.virtualAxisRegistered("Horizontal"));
    mouse(centre, true);
    EXPECT_FLOAT_EQ(in.virtualAxis("Horizontal"), 0);
    // Drags are in pixels with y down, while the vertical axis grows upwards, so 50 pixels up
    // gives 1. A drag of 200 is held to 1. The last one, (-30, 40), is exactly 50 long and gives
    // -30 / 50 = -0.6 and -40 / 50 = -0.8.
    struct Case {
        Vec2 drag;
        float h, v;
    } cases[] = {{{25, 0}, 0.5f, 0}, {{0, -50}, 0, 1}, {{200, 0}, 1, 0}, {{-30, 40}, -0.6f, -0.8f}};
    // The button stays down through all the cases, and each drag is measured from the centre where
    // the press began, not from the position before.
    for (const Case& c : cases) {
        mouse(centre + c.drag, true);
        EXPECT_NEAR(in.virtualAxis("Horizontal"), c.h, 1e-4) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(in.virtualAxis("Vertical"), c.v, 1e-4) << c.drag.x << "," << c.drag.y;
    }
    // The release comes 200 pixels out, well off the stick, and must still let go of both axes.
    mouse(centre + Vec2(200, 0), false);
    EXPECT_FLOAT_EQ(in.virtualAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(in.virtualAxis("Vertical"), 0);
}

// Each control has to follow the finger that pressed it, by its id, whatever the others do in the
// same frame.
TEST_F(UiTest, SeveralFingersWorkTheKitAtOnce) {
    load(kSticks);
    Input& in = engine.input();
    // All three go down before a single frame runs, so the controls must sort out several new
    // presses at once.
    finger(SDL_FINGERDOWN, 1, {240, 510});  // stick
    finger(SDL_FINGERDOWN, 2, {1090, 510}); // plus half of the pad
    finger(SDL_FINGERDOWN, 3, {1040, 310}); // fire
    engine.frame(1.f / 60);
    // 50 pixels up from where this finger went down, which is full deflection.
    finger(SDL_FINGERMOTION, 1, {240, 460});
    engine.frame(1.f / 60);
    EXPECT_NEAR(in.virtualAxis("Vertical"), 1, 1e-4);
    EXPECT_FLOAT_EQ(in.virtualAxis("TurnForce"), 1);
    EXPECT_TRUE(in.virtualButton("Fire2"));

    // 990 is 50 pixels left of the pad's middle. The finger never lifts, so the pad must change
    // its sign by position and not only on a new press.
    finger(SDL_FINGERMOTION, 2, {990, 510}); // slides to the minus half
    finger(SDL_FINGERUP, 3, {1040, 310});
    engine.frame(1.f / 60);
    EXPECT_FLOAT_EQ(in.virtualAxis("TurnForce"), -1);
    EXPECT_FALSE(in.virtualButton("Fire2"));
    EXPECT_NEAR(in.virtualAxis("Vertical"), 1, 1e-4) << "the stick keeps its own finger";

    // Finger 2 still holds the minus half, so the two halves cancel out.
    finger(SDL_FINGERDOWN, 4, {1090, 510}); // both halves held: no turn
    engine.frame(1.f / 60);
    EXPECT_FLOAT_EQ(in.virtualAxis("TurnForce"), 0);
}

TEST_F(UiTest, DisabledControlsUnregisterSoTheEngineAxisIsReadAgain) {
    load(kSticks);
    Input& in = engine.input();
    // The key is held from the start, yet the axis reads 0 while the registered stick, which
    // nobody touches, owns it. Once the stick is gone the same key must come through.
    in.setKey("Right", true);
    mouse({1090, 510}, true); // plus half of "TurnForce"
    engine.frame(0.5f);
    EXPECT_FLOAT_EQ(in.virtualAxis("Horizontal"), 0) << "the stick owns the axis";
    EXPECT_FLOAT_EQ(in.virtualAxis("TurnForce"), 1);

    // Two ways of switching off are covered: the stick and the pad go with their objects, the fire
    // button with its behaviour alone. All have to give up what they registered.
    obj("UICamera/stick").setActive(false);
    obj("UICamera/turn").setActive(false);
    obj("UICamera/fire").getBehaviour<VirtualButton>()->setEnabled(false);
    engine.frame(0.5f);
    EXPECT_FALSE(in.virtualAxisRegistered("Horizontal"));
    EXPECT_FALSE(in.virtualAxisRegistered("TurnForce"));
    EXPECT_FALSE(in.virtualButtonRegistered("Fire2"));
    EXPECT_GT(in.virtualAxis("Horizontal"), 0.5f) << "falls back to the Right key";
    // With no pad registered, the virtual axis must give the same value as the engine's own axis,
    // even though the mouse is still down where the pad was.
    EXPECT_FLOAT_EQ(in.virtualAxis("TurnForce"), in.getAxis("TurnForce"));
}

// A GUI pass that draws an overlay button over a HUD button.
class OverlayProbe : public Behaviour {
  public:
    int clicks = 0;
    // The button covers pixels 380 to 500 by 320 to 400, right over the centre of level3 at (440,
    // 360). overlayButton returns true when it is clicked. The label is drawn after it and so ends
    // the draw list.
    void onGui() override {
        if (engine().ui().overlayButton({380, 320, 120, 80}, "OK")) ++clicks;
        engine().ui().overlayLabel({0, 0, 300, 40}, "Consent", 20);
    }
};
SKY_CLASS(OverlayProbe, r) {}

TEST_F(UiTest, OverlayButtonsDrawOnTopAndTakeTheClick) {
    load(kButtons);
    SceneObject& o = engine.createObject("overlay");
    auto& probe = o.addBehaviour<OverlayProbe>();
    engine.frame(1.f / 60);
    auto& list = engine.ui().drawList();
    // At least the two HUD sprites, the overlay button and its text.
    ASSERT_GE(list.size(), 4u);
    // 390 is the left edge of level3, 440 less half its width. The overlay has to come after the
    // canvas to lie on top of it.
    EXPECT_EQ(list[0].p0.x, 390) << "canvas first";
    EXPECT_NE(list.back().texture, Ui::kAtlasTexture) << "overlay text last";

    click({440, 360}); // over level3 and the overlay button
    EXPECT_EQ(probe.clicks, 1);
    // The overlay keeps the press to itself: one click must not also reach the HUD button beneath.
    EXPECT_TRUE(obj("Handler").getBehaviour<ClickProbe>()->args.empty());
    click({840, 360}); // outside the overlay
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_EQ(obj("Handler").getBehaviour<ClickProbe>()->plain, 1);
}

// A prompt over an end screen: its panel covers the Menu button beneath and carries a
// button of its own.
const char* kModalPanel = R"({"objects": [
  {"name": "Handler", "behaviours": [{"class": "ClickProbe"}]},
  {"name": "UICamera", "layer": 5, "behaviours": [{"class": "HudCanvas"}], "children": [
    {"name": "menu", "position": [-200, 0, 0], "behaviours": [
      {"class": "Sprite", "fields": {"sprite": "button", "size": [100, 100]}},
      {"class": "Button", "fields": {"target": "Handler", "operation": "OnButtonClick", "hasArg": true, "intArg": 1}}]},
    {"name": "Prompt", "children": [
      {"name": "Panel", "behaviours": [{"class": "Sprite", "fields": {"size": [600, 300]}}, {"class": "TapBlocker"}]},
      {"name": "answer", "position": [100, 0, 0], "behaviours": [
        {"class": "Sprite", "fields": {"sprite": "button", "size": [100, 100]}},
        {"class": "Button", "fields": {"target": "Handler", "operation": "Ping"}}]}]}
  ]}]})";

// The panel spans x from 340 to 940, so it covers both the menu button at 440 and its own button
// at 740. Only the button that comes after the panel in the scene may take a click.
TEST_F(UiTest, ModalPanelTakesThePressesThatLandOnItButNotThoseOfItsOwnButtons) {
    load(kModalPanel);
    auto* probe = obj("Handler").getBehaviour<ClickProbe>();
    click({440, 360}); // the menu button, under the panel
    EXPECT_TRUE(probe->args.empty()) << "the press stopped at the panel";
    click({740, 360}); // the panel's own button
    EXPECT_EQ(probe->plain, 1);

    // A panel squashed to nothing while hidden, or a hidden one, blocks nothing.
    obj("UICamera/Prompt").transform().setLocalScale(Vec3(1, 0, 1));
    // The flattened panel is laid out before the press, so the click meets its new size.
    engine.frame(1.f / 60);
    click({440, 360});
    EXPECT_EQ(probe->args, std::vector<int>({1}));
    // Full size again before the prompt is hidden, so that only its inactive state can let the
    // next click through.
    obj("UICamera/Prompt").transform().setLocalScale(Vec3(1, 1, 1));
    obj("UICamera/Prompt").setActive(false);
    engine.frame(1.f / 60);
    click({440, 360});
    // The second 1 is from the second click; the first was left by the click through the flattened
    // panel.
    EXPECT_EQ(probe->args, std::vector<int>({1, 1}));
}

} // namespace

// A dialog's shade covers the whole window, whatever its shape, and stays off screen
// with its dialog while that waits below the view.
TEST_F(UiTest, AScreenFillCoversEveryWindowShape) {
    // With 100 pixels to a unit, the dialog waits 1500 units of HUD below the middle. The shade's
    // own 3000x800 would not do for every window: at 700x700 the scale is about 0.55, which leaves
    // it some 440 pixels high. ScreenFill has to make up the rest.
    const char* scene =
        R"({"objects": [{"name": "UICamera", "behaviours": [{"class": "HudCanvas", "fields": {"pixelsPerUnit": 100}}],
      "children": [{"name": "Dialog", "position": [0, -15, 0], "children": [{"name": "Shade", "behaviours": [
        {"class": "Sprite", "fields": {"sprite": "white", "size": [30, 8]}}, {"class": "ScreenFill"}]}]}]}]})";
    // Landscape and square windows: the game holds the landscape orientation.
    for (Vec2 screen :
         {Vec2(1280, 720), Vec2(700, 700), Vec2(800, 600), Vec2(1920, 1080), Vec2(2560, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Engine e{quiet()};
        e.input().setScreenSize(screen);
        std::string err;
        ASSERT_TRUE(e.scenes().buildJson(Json::parse(scene), "test.json", err)) << err;
        SceneObject* dialog = e.findPath("UICamera/Dialog");
        e.frame(1.f / 60);
        // Expects the shade to be the only quad. With an empty list it hands back an empty quad,
        // so the size checks below fail instead of reading past the end.
        auto covered = [&] {
            const auto& list = e.ui().drawList();
            EXPECT_EQ(list.size(), 1u);
            return list.empty() ? UiQuad{} : list[0];
        };
        const auto& waiting = e.ui().drawList();
        // Three outcomes count as off screen: no quad, one less than a pixel wide, or one that
        // starts at or below the window's bottom edge.
        EXPECT_TRUE(waiting.empty() || waiting[0].p1.x - waiting[0].p0.x < 1 || waiting[0].p0.y >= screen.y)
            << "nothing shows while the dialog waits below the view";
        dialog->transform().setLocalPosition({0, 0, 0});
        e.frame(1.f / 60);
        UiQuad shown = covered();
        // The shade may reach past the window on any side, but it must not stop short of an edge.
        EXPECT_LE(shown.p0.x, 0);
        EXPECT_LE(shown.p0.y, 0);
        EXPECT_GE(shown.p1.x, screen.x);
        EXPECT_GE(shown.p1.y, screen.y);
    }
}
