#include "level_play/auto_hide.h"
#include "level_play/hud_keys.h"
#include "level_play/play_fixture.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

struct Keys : PlayFixture {
    HudKeys* keys = nullptr;
    void SetUp() override {
        PlayFixture::SetUp();
        sky::Json extra = {
            {"objects",
             {{{"name", "Resume"},
               {"active", false},
               {"behaviours", {{{"class", "Button"}, {"fields", {{"operation", "resume_game"}}}}}}},
              {{"name", "Pause"},
               {"behaviours", {{{"class", "Button"}, {"fields", {{"operation", "pause_game"}}}}}}},
              {{"name", "Keys"},
               {"behaviours",
                {{{"class", "HudKeys"},
                  {"fields", {{"keys", {"Cancel", "Cancel"}}, {"buttons", {"Resume", "Pause"}}}}}}}}}}};
        load(1);
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(extra, "keys.json", err)) << err;
        obj("Resume")->getBehaviour<sky::Button>()->target = sky::Ref<sky::SceneObject>(obj("play"));
        obj("Pause")->getBehaviour<sky::Button>()->target = sky::Ref<sky::SceneObject>(obj("UICamera"));
    }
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
    obj("Resume")->setActive(true);
    press("Escape");
    EXPECT_FALSE(gm().pause) << "now resume comes first, and the same press does not pause again";
}

TEST_F(Keys, ADisabledButtonRefusesItsKey) {
    obj("Pause")->getBehaviour<sky::Button>()->interactable = false;
    press("Escape");
    EXPECT_FALSE(gm().pause);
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
    run(1.5f);
    note.setActive(false);
    note.setActive(true);
    run(1.9f);
    EXPECT_TRUE(note.activeSelf()) << "shown again, it counts from then";
    run(0.2f);
    EXPECT_FALSE(note.activeSelf());
}
