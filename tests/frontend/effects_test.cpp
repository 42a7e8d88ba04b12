// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "support/engine_options.h"
#include "support/run_frames.h"

#include "frontend/boot/bg_sound_controller.h"
#include "frontend/boot/give_stars.h"
#include "frontend/boot/loading_dots.h"
#include "frontend/effects/blink_effect.h"
#include "frontend/effects/blink_light.h"
#include "frontend/effects/blink_mat.h"
#include "frontend/effects/blink_mat1.h"
#include "frontend/effects/blink_mat2.h"
#include "frontend/effects/scale_it.h"
#include "frontend/effects/text_effect.h"
#include "frontend/effects/ui_buttons.h"
#include "level_play/hud_camera.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/sprite.h"

using namespace sky;
using namespace skylift;

namespace {

// Runs frontend effects inside a real engine and checks what they leave on scene objects:
// positions, scales, colours, materials and active flags. A typical test builds an object, adds
// the behaviour, advances simulated frames and samples the state at moments chosen to fall between
// two changes. GoogleTest builds a new fixture, and so a new engine, for each test, so nothing
// carries over between tests. Tests that loop over cases share one engine, so they destroy their
// objects and run one more frame before the next case.
EngineOptions quiet() {
    return testsupport::quietOptions("skylift-frontend-cfg");
}

struct EffectsTest : testing::Test {
    Engine engine{quiet()};
    void run(float seconds) { testsupport::runFrames(engine, seconds); }
};

} // namespace

// Covers both directions of a panel: the timed entrance after showing, and the immediate jump to
// the parking spots on hiding. The resting layout depends on the number of buttons, hence one case
// per count.
TEST_F(EffectsTest, PanelButtonsSlideInStaggeredAndParkWhenHidden) {
    struct Case {
        int buttons;
        std::vector<Vec3> shown; // local positions once every entrance has ended
    };
    const Case cases[] = {
        {1, {{0, 0, 0}}},
        {2, {{1.5f, 0, 0}, {-1.5f, 0, 0}}},
        {3, {{2.45f, 0, 0}, {-2.45f, 0, 0}, {0, -1.8f, 0}}},
        {4, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SceneObject& panel = engine.createObject("panel");
        // The panel is filled while hidden, because showing it is what starts the entrance; by
        // then the button list has to be complete.
        panel.setActive(false);
        std::vector<SceneObject*> bs;
        auto& ui = panel.addBehaviour<UIButtons>();
        for (int i = 0; i < c.buttons; ++i) {
            bs.push_back(&engine.createObject("b" + std::to_string(i), &panel));
            ui.bt.emplace_back(bs.back());
        }
        panel.setActive(true);
        // Button 0 waits 0.25 s, button 1 0.33 s: between the two only the first moves.
        run(0.3f);
        if (c.buttons == 2) {
            // Button 1 must still be at exactly 0, where it was created, as nothing has written to
            // it yet. The exact comparison is therefore deliberate, while resting positions below
            // get a tolerance.
            EXPECT_NE(bs[0]->transform().localPosition().x, 0.f);
            EXPECT_EQ(bs[1]->transform().localPosition().x, 0.f);
        }
        // Brings the total to 1.8 s after showing, by which time the last staggered entrance has
        // to be over.
        run(1.5f);
        for (int i = 0; i < c.buttons; ++i) {
            Vec3 p = bs[static_cast<size_t>(i)]->transform().localPosition();
            EXPECT_NEAR(p.x, c.shown[static_cast<size_t>(i)].x, 1e-3)
                << c.buttons << " buttons, button " << i;
            EXPECT_NEAR(p.y, c.shown[static_cast<size_t>(i)].y, 1e-3)
                << c.buttons << " buttons, button " << i;
        }
        // No frame runs between hiding and reading the positions, so parking has to happen within
        // this call and not as an animation. Buttons 0 and 1 park sideways at 6 and -6; further
        // ones park below at -4.
        panel.setActive(false);
        for (int i = 0; i < c.buttons; ++i) {
            Vec3 p = bs[static_cast<size_t>(i)]->transform().localPosition();
            if (i == 0)
                EXPECT_EQ(p.x, 6.f);
            else if (i == 1)
                EXPECT_EQ(p.x, -6.f);
            else
                EXPECT_EQ(p.y, -4.f);
        }
        engine.destroy(panel);
        engine.frame(1.f / 60);
    }
}

TEST_F(EffectsTest, ShowingAPanelUnfreezesTime) {
    SceneObject& panel = engine.createObject("panel");
    panel.setActive(false);
    auto& ui = panel.addBehaviour<UIButtons>();
    ui.bt.emplace_back(&engine.createObject("a", &panel));
    ui.bt.emplace_back(&engine.createObject("b", &panel));
    // Time stands still before the panel is shown. The check follows without a frame in between,
    // so the scale must be restored by the act of showing itself.
    engine.time().timeScale = 0;
    panel.setActive(true);
    EXPECT_EQ(engine.time().timeScale, 1.f);
}

TEST_F(EffectsTest, TextEffectReplaysOnlyAfterItDisabledItself) {
    SceneObject& text = engine.createObject("coins");
    auto& fx = text.addBehaviour<TextEffect>();
    run(1.0f);
    // If this call restarted the effect, it would end at about 1.0 + 1.9 = 2.9 s and still be
    // enabled at the 2.5 s check below. Being disabled by then proves the call had no effect.
    fx.setEnabled(true); // still enabled: changes nothing
    EXPECT_TRUE(fx.enabled());
    run(1.5f);
    EXPECT_FALSE(fx.enabled()) << "disables itself about 1.9 s after it was shown";
    EXPECT_NEAR(text.transform().localScale().x, 1.f, 1e-3);
    fx.setEnabled(true);
    // Samples the replay in mid-pop, when the scale is above its resting value of 1; an effect
    // that did not restart would still read 1.
    run(1.1f);
    EXPECT_GT(text.transform().localScale().x, 1.05f) << "pops again";
}

TEST_F(EffectsTest, ScaleItPopsInAndHidesItselfEveryTime) {
    SceneObject& o = engine.createObject("hint");
    o.setActive(false);
    // Starts from the same zero scale that the behaviour leaves behind when it hides, so both
    // rounds begin alike.
    o.transform().setLocalScale(Vec3(0));
    o.addBehaviour<ScaleIt>();
    // The second round proves that being shown again restarts the whole cycle, not just the first
    // activation.
    for (int round = 0; round < 2; ++round) {
        o.setActive(true);
        run(0.5f);
        EXPECT_NEAR(o.transform().localScale().x, 1.f, 1e-3);
        // 0.5 + 2.6 = 3.1 s since showing, just past the 3 s at which the object hides itself.
        run(2.6f);
        EXPECT_FALSE(o.activeSelf()) << "hidden 3 s after being shown";
        EXPECT_EQ(o.transform().localScale(), Vec3(0));
    }
}

TEST_F(EffectsTest, BlinkMat1AlternatesRedAndGreenEvery1600ms) {
    SceneObject& o = engine.createObject("lamp");
    auto& r = o.addBehaviour<MeshRenderer>();
    o.addBehaviour<BlinkMat1>();
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1);
    // Sampled half-way between the changes at 1.6 s and 3.2 s.
    for (Color want : {red, green, red}) {
        // With the second run in the loop, samples fall at 0.8, 2.4 and 4.0 s, each 0.8 s away
        // from the nearest change, so frame rounding cannot flip the expected colour.
        run(0.8f);
        EXPECT_EQ(r.material().getColor("_EmissionColor"), want);
        run(0.8f);
    }
    EXPECT_TRUE(r.hasInstanceMaterial()) << "changes only its own copy";
}

TEST_F(EffectsTest, BlinkEffectHidesAndShowsItsSpriteForRandomTimesUpToASecond) {
    SceneObject& o = engine.createObject("beacon");
    auto& sprite = o.addBehaviour<Sprite>();
    // Differs from both looks in colour and alpha, so the check after one frame shows that the
    // effect overwrites all four channels.
    sprite.setColor(Color(1, 0, 0, 0.5f));
    auto& blink = o.addBehaviour<BlinkEffect>();
    engine.frame(1.f / 60);
    EXPECT_EQ(sprite.color, Color(1, 1, 1, 0)) << "step A first: white, see-through";

    // Over 30 s: the two looks alternate, each lasts up to a second, and not always the same.
    std::vector<float> phases;
    float since = 0;
    float alpha = sprite.color.a;
    // 1800 frames make 30 s. Each frame is inspected, so an in-between alpha such as a fade would
    // be caught.
    for (int i = 0; i < 30 * 60; ++i) {
        engine.frame(1.f / 60);
        since += 1.f / 60;
        EXPECT_EQ(sprite.color.r, 1);
        EXPECT_EQ(sprite.color.g, 1);
        ASSERT_TRUE(sprite.color.a == 0 || sprite.color.a == 1) << sprite.color.a;
        EXPECT_GE(blink.lastWait(), 0);
        EXPECT_LT(blink.lastWait(), 1);
        // A phase is the time between two alpha changes; the one still running when the loop ends
        // is not recorded.
        if (sprite.color.a != alpha) {
            phases.push_back(since);
            since = 0;
            alpha = sprite.color.a;
        }
    }
    // Waits averaging half a second give around 60 changes in 30 s, so 30 leaves ample room for
    // random variation.
    ASSERT_GT(phases.size(), 30u) << "about one change per half second";
    float shortest = 10, longest = 0;
    for (float p : phases) {
        shortest = std::min(shortest, p);
        longest = std::max(longest, p);
    }
    // A wait below 1 s is only noticed at the next frame, so a phase may overrun by one frame; the
    // extra half frame absorbs rounding in the summed time.
    EXPECT_LE(longest, 1 + 1.5f / 60);
    EXPECT_GT(longest - shortest, 0.3f) << "each wait is drawn anew";

    // Hidden for a while and shown again, it keeps blinking.
    o.setActive(false);
    run(2);
    o.setActive(true);
    const float before = sprite.color.a;
    bool changed = false;
    // Three seconds is well beyond the longest possible wait, so a blink that survived being
    // hidden must show a change.
    for (int i = 0; i < 3 * 60 && !changed; ++i) {
        engine.frame(1.f / 60);
        changed = sprite.color.a != before;
    }
    EXPECT_TRUE(changed);
}

// Each switcher, with reduced flashing asked for, holds one calm look (the light on, the
// glow lit, the first colour or material, the sprite shown) and blinks again once the
// setting is off.
TEST_F(EffectsTest, SwitchersHoldACalmLookForReducedFlashing) {
    struct Case {
        const char* name;
        // The returned function holds a reference to a behaviour on the object, so it may be
        // called only until that object is destroyed.
        std::function<std::function<std::string()>(SceneObject&)> make; // adds it, returns its look
        std::string calm;
    };
    const Case cases[] = {
        {"BlinkLight",
         [](SceneObject& o) {
             auto& l = o.addBehaviour<Light>();
             o.addBehaviour<BlinkLight>();
             return std::function<std::string()>([&l] { return std::string(l.enabled() ? "on" : "off"); });
         },
         "on"},
        {"BlinkMat",
         [](SceneObject& o) {
             auto& r = o.addBehaviour<MeshRenderer>();
             o.addBehaviour<BlinkMat>();
             return std::function<std::string()>(
                 [&r] { return std::string(r.material().isKeywordEnabled("_EMISSION") ? "glow" : "dull"); });
         },
         "glow"},
        {"BlinkMat1",
         [](SceneObject& o) {
             auto& r = o.addBehaviour<MeshRenderer>();
             o.addBehaviour<BlinkMat1>();
             return std::function<std::string()>([&r] {
                 return std::string(r.material().getColor("_EmissionColor") == Color(1, 0, 0, 1) ? "red"
                                                                                                 : "other");
             });
         },
         "red"},
        {"BlinkMat2",
         [](SceneObject& o) {
             auto& r = o.addBehaviour<MeshRenderer>();
             auto& b = o.addBehaviour<BlinkMat2>();
             // The calm look is the material named in mat; mat2 names the one it alternates with.
             b.mat = "Beacon";
             b.mat2 = "BeaconOff";
             return std::function<std::string()>([&r] { return r.drawMaterial().name; });
         },
         "Beacon"},
        {"BlinkEffect",
         [](SceneObject& o) {
             auto& sp = o.addBehaviour<Sprite>();
             o.addBehaviour<BlinkEffect>();
             // Both sides go through std::to_string, so the alpha is compared as identically
             // formatted text.
             return std::function<std::string()>([&sp] { return std::to_string(sp.color.a); });
         },
         std::to_string(1.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the object exists, so that even its first frame must show the calm look.
        engine.settings().set("/accessibility/reducedFlashing", true);
        SceneObject& o = engine.createObject(c.name);
        auto look = c.make(o);
        // Four seconds is long enough for a 1.6 s switcher to change twice if it ignored the
        // setting, and checking each frame catches a flash of a single frame.
        for (int i = 0; i < 4 * 60; ++i) {
            engine.frame(1.f / 60);
            ASSERT_EQ(look(), c.calm) << "frame " << i;
        }
        // Changed while the object is alive: the switcher has to pick up the new value without
        // being recreated.
        engine.settings().set("/accessibility/reducedFlashing", false);
        bool blinked = false;
        for (int i = 0; i < 4 * 60 && !blinked; ++i) {
            engine.frame(1.f / 60);
            blinked = look() != c.calm;
        }
        EXPECT_TRUE(blinked) << "blinks again once the setting is off";
        engine.destroy(o);
        engine.frame(1.f / 60);
    }
}

TEST_F(EffectsTest, BlinkEffectWithoutASpriteSaysSo) {
    engine.createObject("bare").addBehaviour<BlinkEffect>();
    run(2);
    EXPECT_TRUE(engine.log().contains("has no sprite to blink"));
}

// Pins both thresholds from either side: 30 s still earns three stars and 29.9 only two; 11 s
// earns two and 10.9 one. Running out of time, even below zero, still gives one star.
TEST_F(EffectsTest, StarsByTimeLeft) {
    struct Case {
        float left;
        int stars;
    };
    for (Case c :
         {Case{30.f, 3}, Case{29.9f, 2}, Case{11.f, 2}, Case{10.9f, 1}, Case{0.f, 1}, Case{-3.f, 1}}) {
        SceneObject& ui = engine.createObject("UICamera");
        ui.addBehaviour<HudCamera>().count = c.left;
        SceneObject& row = engine.createObject("stars");
        row.setActive(false);
        for (int i = 0; i < 3; ++i)
            engine.createObject("star", &row).setActive(false);
        auto& give = row.addBehaviour<GiveStars>();
        row.setActive(true);
        engine.frame(1.f / 60);
        EXPECT_TRUE(row.transform().child(0)->sceneObject().activeSelf()) << "the first star at once";
        // Stars after the first appear later, so the final count is read only after this half
        // second.
        run(0.5f);
        EXPECT_EQ(give.awarded(), c.stars) << c.left << " s left";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.transform().child(i)->sceneObject().activeSelf(), i < c.stars);
        // The clock object goes too; otherwise cameras holding different remaining times would
        // pile up in the same engine.
        engine.destroy(ui);
        engine.destroy(row);
        engine.frame(1.f / 60);
    }
}

TEST_F(EffectsTest, LoadingDotsStepThroughTheirPattern) {
    SceneObject& label = engine.createObject("Loading");
    label.setActive(false);
    std::vector<SceneObject*> dots;
    for (int i = 0; i < 3; ++i) {
        dots.push_back(&engine.createObject("dot", &label));
        dots.back()->setActive(i == 0);
    }
    label.addBehaviour<LoadingDots>();
    label.setActive(true);
    // Writes the dots as a string in creation order, so "110" means the first two are lit.
    auto lit = [&] {
        std::string s;
        for (auto* d : dots)
            s += d->activeSelf() ? '1' : '0';
        return s;
    };
    std::vector<std::string> seen;
    // The dots start as "100" and the first frame already advances them to "110". Each later 0.3 s
    // run moves one step, wrapping from "111" back to "100".
    engine.frame(1.f / 60);
    seen.push_back(lit());
    for (int i = 0; i < 4; ++i) {
        run(0.3f);
        seen.push_back(lit());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"110", "111", "100", "110", "111"}));
}

TEST_F(EffectsTest, OnlyTheFirstMusicKeeperLives) {
    SceneObject& first = engine.createObject("BgSound");
    first.addBehaviour<BgSoundController>();
    EXPECT_EQ(BgSoundController::Instance(engine.world()), first.getBehaviour<BgSoundController>());
    EXPECT_TRUE(first.keptAcrossLoads());
    // The first keeper is marked as kept across loads, so it survives this clearing and is still
    // there when the second one arrives.
    engine.clearScene();
    SceneObject& second = engine.createObject("BgSound");
    second.addBehaviour<BgSoundController>();
    // Taken before the frame that removes the second object, since the plain reference must not be
    // used afterwards; a Ref tests false once its object is gone.
    Ref<SceneObject> secondRef(second), firstRef(first);
    engine.frame(1.f / 60);
    EXPECT_FALSE(secondRef) << "a later keeper removes its own object";
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(BgSoundController::Instance(engine.world()), first.getBehaviour<BgSoundController>());
}
