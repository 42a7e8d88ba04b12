// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/drawn_rect.h"
#include "support/engine_options.h"

#include "frontend/level_selection/level_controller.h"
#include "frontend/vehicle_selection/car_selection.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"

using namespace sky;
using namespace skylift;

namespace {

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-menus-cfg");
}

// The fixture builds a small level-selection screen by hand instead of loading the scene. The
// engine owns every object; the pointers kept here only let a test look at the parts, and they are
// set by open().
struct LevelSelectTest : testing::Test {
    Engine engine{quiet()};
    std::vector<SceneObject*> locks, highlights;
    SceneObject* play = nullptr;
    SceneObject* pages = nullptr;
    LevelController* lc = nullptr;

    void open() {
        SceneObject& root = engine.createObject("levelselection");
        // The root stays inactive until every reference below is filled in, so the controller does
        // not start work on a half-built screen.
        root.setActive(false);
        auto& c = root.addBehaviour<LevelController>();
        for (int i = 0; i < 10; ++i) {
            locks.push_back(&engine.createObject("lock" + std::to_string(i), &root));
            highlights.push_back(&engine.createObject("hl" + std::to_string(i), &root));
            highlights.back()->setActive(false);
            c.levelsLock.emplace_back(locks.back());
            c.levelsHighliter.emplace_back(highlights.back());
        }
        play = &engine.createObject("Play", &root);
        // A face that is not white lets a test tell a fade of the alpha from a colour that was
        // overwritten.
        play->addBehaviour<Sprite>().setColor(Color(0.28f, 0.78f, 0.36f, 1)); // a green face
        play->addBehaviour<Button>();
        pages = &engine.createObject("pages", &root);
        c.playBt = Ref<SceneObject>(play);
        c.mainObj = Ref<SceneObject>(pages);
        // The two page positions the arrows move between: x 0 for the first page, x -12 for the
        // second.
        c.pos = {Vec3(0, 0, 0), Vec3(-12, 0, 0)};
        lc = &c;
        root.setActive(true);
        // One frame lets the controller set the screen up, so a test can check locks and prefs as
        // soon as open() returns.
        engine.frame(1.f / 60);
    }
    void run(float s) {
        // The cast drops a part frame; 0.8 s gives 48 frames.
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            engine.frame(1.f / 60);
    }
    int visibleLocks() const {
        int n = 0;
        for (auto* l : locks)
            n += l->activeSelf();
        return n;
    }
};

} // namespace

// With Level at 1, nine of the ten locks stay up. The test sets no prefs of its own before
// opening.
TEST_F(LevelSelectTest, FirstRunUnlocksLevelOneOnlyAndPlayWaitsForAChoice) {
    open();
    EXPECT_EQ(engine.prefs().getInt("Level"), 1);
    EXPECT_EQ(engine.prefs().getInt("levelConditions"), 1);
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_EQ(visibleLocks(), 9);
    // Sprite alpha runs to 255 here: 50 is the dimmed face while nothing is chosen, 255 the ready
    // one.
    EXPECT_NEAR(play->getBehaviour<Sprite>()->alpha(), 50, 0.5);
    EXPECT_FALSE(play->getBehaviour<Button>()->enabled());
    // Calling the handler directly goes past the disabled Button, so this checks that the
    // controller itself refuses to play without a choice.
    lc->PlayButton(); // nothing chosen yet
    EXPECT_FALSE(lc->btnPress);
    EXPECT_EQ(engine.prefs().getInt("levelConditions"), 1);
    // Level numbers count from 1, and playIt stays at -1 as long as no level has been accepted.
    lc->OnButtonClick(2); // locked
    EXPECT_EQ(lc->playIt, -1);
    lc->OnButtonClick(1);
    EXPECT_NEAR(play->getBehaviour<Sprite>()->alpha(), 255, 0.5);
    EXPECT_TRUE(play->getBehaviour<Button>()->enabled());
    EXPECT_EQ(play->getBehaviour<Sprite>()->color, Color(0.28f, 0.78f, 0.36f, 1))
        << "the face keeps its colour";
}

TEST_F(LevelSelectTest, ReselectingMovesTheHighlightAndPlayStartsTheChosenLevel) {
    // Level has to be set before open(), because the locks are checked straight after it; 10 opens
    // all ten levels.
    engine.prefs().setInt("Level", 10);
    open();
    EXPECT_EQ(visibleLocks(), 0);
    lc->OnButtonClick(3);
    lc->OnButtonClick(2);
    // Level 2 is index 1. Level 3's highlight, lit by the earlier click, must have gone out again.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(highlights[static_cast<size_t>(i)]->activeSelf(), i == 1);
    lc->PlayButton();
    EXPECT_EQ(engine.prefs().getInt("levelConditions"), 2);
    EXPECT_TRUE(lc->btnPress);
    // Level 5 is unlocked, so only the accepted Play can be the reason for refusing it.
    lc->OnButtonClick(5); // ignored while loading
    EXPECT_EQ(lc->playIt, 2);
}

TEST_F(LevelSelectTest, PagesWrapBetweenTheTwoPositions) {
    struct Case {
        // Each letter is one press, N for next and B for back, and xs holds the expected page x
        // after each. "NB" goes to -12 and then returns to 0.
        std::string presses;
        std::vector<float> xs;
    };
    // A visit opens on the first page, so the first press of either arrow turns the page.
    for (const Case& c : {Case{"NNN", {-12, 0, -12}}, Case{"B", {-12}}, Case{"NB", {-12, 0}}}) {
        // open() appends to these lists, and their old pointers belong to the screen destroyed at
        // the end of the previous pass.
        locks.clear();
        highlights.clear();
        open();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            if (c.presses[i] == 'N')
                lc->NextButton();
            else
                lc->BackButton();
            // The page slides over several frames, so its position is read only after 48 of them.
            run(0.8f);
            EXPECT_NEAR(pages->transform().localPosition().x, c.xs[i], 1e-3) << c.presses << " press " << i;
        }
        engine.destroy(engine.findPath("levelselection")->transform().root().sceneObject());
        engine.frame(1.f / 60);
    }
}

namespace {

struct VehicleTest : testing::Test {
    Engine engine{quiet()};
    CarSelection* cs = nullptr;
    SceneObject *playBtn = nullptr, *unlockBtn = nullptr, *notEnough = nullptr, *coins = nullptr;
    std::vector<SceneObject*> specs;

    void open() {
        // Tests open this screen more than once on one engine, and lockShown() indexes the list
        // from its start.
        specs.clear();
        SceneObject& root = engine.createObject("vehicles");
        root.setActive(false);
        auto& c = root.addBehaviour<CarSelection>();
        playBtn = &engine.createObject("play", &root);
        unlockBtn = &engine.createObject("unlock", &root);
        notEnough = &engine.createObject("notEnough", &root);
        notEnough->setActive(false);
        // No field of the controller is given this object, so the screen has to find it by itself.
        // Keep the name when changing the fixture.
        coins = &engine.createObject("CoinsText", &root);
        coins->addBehaviour<TextMesh>();
        c.playBtn = Ref<SceneObject>(playBtn);
        c.unlockBtn = Ref<SceneObject>(unlockBtn);
        c.notEnoughCoins = Ref<SceneObject>(notEnough);
        for (int i = 0; i < 5; ++i) {
            c.pairs.emplace_back(&engine.createObject("pair", &root));
            specs.push_back(&engine.createObject("spec", &root));
            engine.createObject("Lock", specs.back());
            c.specs.emplace_back(specs.back());
        }
        cs = &c;
        root.setActive(true);
        engine.frame(1.f / 60);
    }
    // Only the objects go; the prefs stay in the engine, so the next open() is a return visit.
    void close() {
        engine.destroy(*engine.findPath("vehicles"));
        engine.frame(1.f / 60);
    }
    // Vehicle numbers count from 1: vehicle 2 reads specs[1].
    bool lockShown(int n) const {
        return specs[static_cast<size_t>(n - 1)]->transform().find("Lock")->sceneObject().activeSelf();
    }
};

} // namespace

TEST_F(VehicleTest, FirstVisitGrantsCoinsOnceAndShowsVehicleOne) {
    open();
    EXPECT_EQ(engine.prefs().getInt("currentBike"), 1);
    EXPECT_EQ(engine.prefs().getInt("Coins"), 100);
    EXPECT_EQ(coins->getBehaviour<TextMesh>()->text, "100");
    EXPECT_TRUE(playBtn->activeSelf());
    EXPECT_FALSE(unlockBtn->activeSelf());
    close();
    // A balance of 0 shows that the grant does not depend on the player being out of coins.
    engine.prefs().setInt("Coins", 0); // spent down
    open();
    EXPECT_EQ(engine.prefs().getInt("Coins"), 0) << "no second grant";
}

TEST_F(VehicleTest, BuyingNeedsTheFullPrice) {
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    // The two cases sit on either side of the price of 500: 499 buys nothing and is kept, 500 buys
    // and leaves 0.
    for (Case c : {Case{499, false, 499}, Case{500, true, 0}}) {
        // With Once set, opening adds no first-visit coins, which would upset the exact balances
        // below.
        engine.prefs().setInt("Once", 1);
        engine.prefs().setInt("Coins", c.coins);
        // 0 means still locked; a purchase writes 1.
        engine.prefs().setInt("Bike2Lock", 0);
        open();
        cs->NextButton();
        ASSERT_EQ(cs->shown(), 2);
        EXPECT_TRUE(unlockBtn->activeSelf());
        EXPECT_TRUE(lockShown(2));
        cs->UnlockButton();
        EXPECT_EQ(engine.prefs().getInt("Coins"), c.left);
        EXPECT_EQ(engine.prefs().getInt("Bike2Lock"), c.bought ? 1 : 0);
        EXPECT_EQ(notEnough->activeSelf(), !c.bought);
        EXPECT_EQ(playBtn->activeSelf(), c.bought);
        EXPECT_EQ(lockShown(2), !c.bought);
        close();
    }
}

TEST_F(VehicleTest, PagingWrapsAndPlayRemembersTheVehicle) {
    engine.prefs().setInt("currentBike", 5);
    open();
    EXPECT_EQ(cs->shown(), 5);
    cs->NextButton();
    EXPECT_EQ(cs->shown(), 1);
    cs->BackButton();
    EXPECT_EQ(cs->shown(), 5);
    // From 5 this goes to 4, the vehicle PlayButton() then stores.
    cs->BackButton();
    cs->PlayButton();
    EXPECT_EQ(engine.prefs().getInt("currentBike"), 4);
}

TEST_F(LevelSelectTest, TheBackKeyLeavesForTheMenu) {
    open();
    engine.input().setKey("Escape", true);
    engine.frame(1.f / 60);
    EXPECT_EQ(engine.scenes().activeScene(), "menu");
}

TEST_F(LevelSelectTest, TheBackKeyIsIgnoredOncePlayWasAccepted) {
    open();
    lc->OnButtonClick(1);
    lc->PlayButton();
    engine.input().setKey("Escape", true);
    for (int i = 0; i < 5; ++i)
        engine.frame(1.f / 60);
    // Play may already have switched scenes by now, so the test only rules out the menu.
    EXPECT_NE(engine.scenes().activeScene(), "menu");
}

TEST(FrontEndLog, ScreensHoldingTheirOrientationSayItOnce) {
    for (const char* scene : {"menu", "levelselection", "vehicleselection"}) {
        SCOPED_TRACE(scene);
        // A new engine for each scene keeps one screen's log lines out of the next one's count.
        Engine engine{quiet()};
        ASSERT_TRUE(engine.scenes().loadScene(scene));
        for (int i = 0; i < 120; ++i)
            engine.frame(1.f / 60);
        int said = 0;
        // Each matching line adds 1, so a message repeated every frame would bring the count to
        // about 120.
        for (const LogLine& l : engine.log().lines())
            said += l.text.find("orientation") != std::string::npos;
        EXPECT_EQ(said, 1) << "two seconds of frames, one change of orientation";
    }
}

namespace {

using testsupport::drawnRect;

// Pixels between two rectangles along x (negative: they overlap in x), provided their
// rows meet; a large number when they lie on different rows.
float gapBetween(const UiRect& a, const UiRect& b) {
    // Strict comparisons: rectangles whose edges merely touch vertically do not share a row.
    const bool rowsMeet = a.y < b.y + b.h && b.y < a.y + a.h;
    // Large enough to pass any minGap used below, since labels on different rows cannot crowd each
    // other sideways.
    if (!rowsMeet) return 1e6f;
    // The larger difference is the gap, whichever rectangle is on the left. With a from 0 to 100
    // and b from 112 to 162 the differences are 12 and -162, giving 12.
    return std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
}

} // namespace

TEST(FrontEndLayout, LabelsKeepClearOfTheirNeighboursOnWideAndSquareWindows) {
    struct Piece {
        const char* scene;
        const char* show; // an object to show first (a panel that waits hidden), or ""
        const char* a;
        const char* b;
        float minGap; // in pixels of a 1280-wide window
    };
    const Piece pieces[] = {
        {"menu", "", "Canvas/Hint", "Canvas/BottomRight/MoreGames", 8},
        {"menu", "", "Canvas/Hint", "Canvas/BottomRight/Vehicles", 8},
        {"menu", "", "Canvas/Hint", "Canvas/RateUs", 8},
        {"boot", "", "Canvas/Loading/Label", "Canvas/Loading/Dot0", 8},
        {"levelselection", "Canvas/LoadingPanel", "Canvas/LoadingPanel/Loading/Label",
         "Canvas/LoadingPanel/Loading/Dot0", 8},
    };
    for (Vec2 size : {Vec2(1280, 720), Vec2(800, 600)}) {
        for (const Piece& p : pieces) {
            SCOPED_TRACE(std::string(p.scene) + " " + p.a + " / " + p.b + " at " +
                         std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            Engine engine{quiet()};
            // The size is set before the scene loads, so loading and the entrance both run at the
            // size under test.
            engine.input().setScreenSize(size);
            ASSERT_TRUE(engine.scenes().loadScene(p.scene));
            for (int i = 0; i < 150; ++i)
                engine.frame(1.f / 60); // entrance tweens done
            if (*p.show) engine.findPath(p.show)->setActive(true);
            const UiRect a = drawnRect(engine, p.a), b = drawnRect(engine, p.b);
            // The minimum scales with the window width: 8 pixels at 1280 become 5 at 800.
            EXPECT_GE(gapBetween(a, b), p.minGap * size.x / 1280)
                << "a at " << a.x << "," << a.y << " " << a.w << "x" << a.h << ", b at " << b.x << "," << b.y
                << " " << b.w << "x" << b.h;
        }
    }
}
