// SPDX-License-Identifier: MIT
#include "level_play/auto_hide.h"
#include "level_play/hud_keys.h"
#include "level_play/play_fixture.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

#include <functional>

using namespace skylift;
using namespace skylift::testing;

namespace {

// Adds a small HUD of its own to the play scene: a resume and a pause button, a cover, and the key
// bindings that tap them. The cover and the resume button start hidden.
struct Keys : PlayFixture {
    HudKeys* keys = nullptr;
    // Describes a 100 by 60 button at height 0. Its target is missing here because that is a
    // reference to a live object, which SetUp fills in once the scene is built.
    static sky::Json button(const char* name, float x, const char* op, bool active = true) {
        return {
            {"name", name},
            {"active", active},
            {"position", {x, 0, 0}},
            {"behaviours", {{{"class", "Button"}, {"fields", {{"operation", op}, {"size", {100, 60}}}}}}}};
    }
    // Both bindings use the same key, Cancel, and the two lists are matched by position. Resume is
    // listed before Pause, and that order decides which button gets the press when both are shown.
    void SetUp() override {
        PlayFixture::SetUp();
        // Two buttons side by side on a canvas, and a panel that can be laid over the
        // pause button (a popup's click blocker).
        sky::Json extra = {
            {"objects",
             {{{"name", "Hud"},
               {"behaviours", {{{"class", "HudCanvas"}}}},
               {"children",
                {button("Resume", -200, "resume_game", false),
                 button("Pause", 200, "pause_game"),
                 {{"name", "Cover"},
                  {"active", false},
                  {"position", {200, 0, 0}},
                  {"behaviours", {{{"class", "TapBlocker"}, {"fields", {{"size", {300, 300}}}}}}}}}}},
              {{"name", "Keys"},
               {"behaviours",
                {{{"class", "HudKeys"},
                  {"fields",
                   {{"keys", {"Cancel", "Cancel"}}, {"buttons", {"Hud/Resume", "Hud/Pause"}}}}}}}}}}};
        // The level comes first, then the extra objects, then the targets, because the wiring
        // looks up objects by name and they must exist by then.
        load(1);
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(extra, "keys.json", err)) << err;
        obj("Hud/Resume")->getBehaviour<sky::Button>()->target = sky::Ref<sky::SceneObject>(obj("play"));
        obj("Hud/Pause")->getBehaviour<sky::Button>()->target = sky::Ref<sky::SceneObject>(obj("UICamera"));
        engine.frame(kFrame); // laid out
    }
    // One frame with the key down and one with it up. The release lets the next call count as a
    // new press and not as a key still held.
    void press(const char* key) {
        engine.input().setKey(key, true);
        engine.frame(kFrame);
        engine.input().setKey(key, false);
        engine.frame(kFrame);
    }
};

} // namespace

TEST_F(Keys, AKeyTapsTheFirstShownButtonOfItsBindingsOnly) {
    press("Escape");
    EXPECT_TRUE(gm().pause) << "the resume button is hidden, so the pause button takes it";
    // With both buttons shown, only the order of the bindings can tell them apart.
    obj("Hud/Resume")->setActive(true);
    engine.frame(kFrame);
    press("Escape");
    EXPECT_FALSE(gm().pause) << "now resume comes first, and the same press does not pause again";
}

// A finger could not press these, so neither can the key.
TEST_F(Keys, AButtonThatIsDisabledSlidAwayOrCoveredRefusesItsKey) {
    // Each case spoils the pause button in one way through `make`. The loop below puts everything
    // back.
    struct Case {
        const char* what;
        std::function<void(sky::SceneObject& pause)> make;
    } cases[] = {
        {"not interactable",
         [](sky::SceneObject& b) { b.getBehaviour<sky::Button>()->interactable = false; }},
        {"slid off the top",
         [](sky::SceneObject& b) {
             // Only the height changes. The button stays active and interactable, so its place
             // alone must refuse the key.
             b.transform().setLocalPosition({200, 1500, 0});
         }},
        {"folded flat",
         [](sky::SceneObject& b) {
             // A height scale of zero leaves no area to touch, though the object is still active.
             b.transform().setLocalScale({1, 0, 1});
         }},
        {"under a panel", [this](sky::SceneObject&) { obj("Hud/Cover")->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky::SceneObject& pause = *obj("Hud/Pause");
        c.make(pause);
        // A frame passes so that the change is laid out before the key arrives.
        engine.frame(kFrame);
        press("Escape");
        EXPECT_FALSE(gm().pause);
        // put back: the key works again
        pause.getBehaviour<sky::Button>()->interactable = true;
        // Every property is restored whichever case ran. The press that follows must work, which
        // shows that the refusal came from the spoiled state and not from a dead binding.
        pause.transform().setLocalPosition({200, 0, 0});
        pause.transform().setLocalScale({1, 1, 1});
        obj("Hud/Cover")->setActive(false);
        engine.frame(kFrame);
        press("Escape");
        EXPECT_TRUE(gm().pause);
        // Cleared directly, since the resume button stays hidden here and Escape could not undo
        // the pause. The next case must start unpaused for its check to mean anything.
        gm().pause = false;
    }
}

TEST_F(PlayFixture, ANoticeHidesItselfAfterItsTimeEachTimeItIsShown) {
    load(1);
    sky::SceneObject& note = engine.createObject("Notice");
    note.addBehaviour<AutoHide>().seconds = 2;
    run(1.9f);
    EXPECT_TRUE(note.activeSelf());
    run(0.2f);
    EXPECT_FALSE(note.activeSelf());
    note.setActive(true);
    // Hidden and shown again 1.5 seconds in. After 1.9 more, 3.4 have passed since the earlier
    // showing, so the notice survives only if the count began anew; 0.2 later it is at 2.1 and
    // gone.
    run(1.5f);
    note.setActive(false);
    note.setActive(true);
    run(1.9f);
    EXPECT_TRUE(note.activeSelf()) << "shown again, it counts from then";
    run(0.2f);
    EXPECT_FALSE(note.activeSelf());
}
