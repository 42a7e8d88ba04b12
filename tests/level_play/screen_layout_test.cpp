// SPDX-License-Identifier: MIT
// Every screen of the game at the window sizes players have (4:3, 16:9 at two sizes and a
// square): each text that shows lies whole inside the window and over no other text, and
// the controls that a screen names stay clear of each other and of its notices. A screen is
// reached as a player (or the driver) reaches it, by a script.
#include "play_fixture.h"

#include "support/drawn_rect.h"

#include <sstream>

#include "platform/ads/ads_platform.h"
#include "platform/ads/ads_simulation.h"
#include "platform/driver/driver.h"
#include "platform/input/input.h"
#include "platform/ui/hud_canvas.h"
#include "platform/ui/text_mesh.h"

namespace skylift::testing {
namespace {

// Climbs from the object to its root and puts each parent's name in front, so a failure message
// shows the same slash-separated path that the scripts and the control lists use, such as
// "UICamera/TopRow/timer".
std::string pathOf(const sky::SceneObject& o) {
    std::string p = o.name();
    for (sky::Transform* t = o.transform().parent(); t; t = t->sceneObject().transform().parent())
        p = t->sceneObject().name() + "/" + p;
    return p;
}

// Formats a rectangle for the failure messages, position first and then size: {10, 20, 300, 40}
// prints as "(10,20 300x40)".
std::string said(const sky::UiRect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// Collects depth first, parents before children. An inactive object ends the walk for its whole
// subtree, while an object with a text of its own is still searched, so texts nested in other
// texts are listed too.
void textsUnder(sky::SceneObject& o, std::vector<sky::SceneObject*>& out) {
    // The markers of the world's places ride over it wherever those are.
    if (!o.activeSelf() || o.name() == "Marker") return;
    if (const auto* t = o.getBehaviour<sky::TextMesh>(); t && !t->text.empty()) out.push_back(&o);
    for (sky::Transform* c : o.transform().children())
        textsUnder(c->sceneObject(), out);
}

// One row of the table that drives ScreenLayout. The script has to hold the whole route, since
// audit replays it on a new engine for each window size.
struct Screen {
    const char* name;
    std::string script;                 // from a fresh game to the screen
    std::vector<std::string> controls;  // none of these covers another
    // Matched against the names of root objects, not paths. Left empty, the audit looks at every
    // root that carries a HudCanvas.
    std::vector<std::string> only = {}; // the roots to look at, when a modal screen covers the rest
};

// A text's own quads: without the parts it holds (a story's icons, a timer's frame).
sky::UiRect ownRect(sky::Engine& engine, sky::SceneObject& text) {
    // Remembers just the children that were active. Switching all of them back on at the end would
    // show parts that the screen keeps hidden.
    std::vector<sky::SceneObject*> hidden;
    for (sky::Transform* c : text.transform().children())
        if (c->sceneObject().activeSelf()) {
            c->sceneObject().setActive(false);
            hidden.push_back(&c->sceneObject());
        }
    // As testsupport::drawnRect measures, but a text that draws nothing (hidden by other
    // means: scaled away, see-through) is no failure, only nothing to look at.
    engine.ui().layout();
    // The text is measured by difference: one draw list with it and one without. Both are kept by
    // value, so the first outlives the layout that makes the second.
    const std::vector<sky::UiQuad> with = engine.ui().drawList();
    text.setActive(false);
    engine.ui().layout();
    const std::vector<sky::UiQuad> without = engine.ui().drawList();
    text.setActive(true);
    for (sky::SceneObject* h : hidden)
        h->setActive(true);
    // Leaves the canvas laid out as it was found, because the next text is measured on the same
    // engine.
    engine.ui().layout();
    // An empty rectangle tells audit to skip this text. The check also guards the indexing below:
    // `first` stops at without.size() at the latest, which is now a valid index into the longer
    // list.
    if (with.size() <= without.size()) return {};
    size_t first = 0;
    // Finds where the lists part, taking the text's quads as one consecutive run. With 12 quads
    // against 9 and the first difference at index 4, quads 4, 5 and 6 are the text's own.
    while (first < without.size() && with[first].p0 == without[first].p0 &&
           with[first].p1 == without[first].p1 && with[first].texture == without[first].texture)
        ++first;
    sky::Vec2 lo = with[first].p0, hi = with[first].p1;
    for (size_t i = first; i < first + (with.size() - without.size()); ++i) {
        // Both corners go into both bounds, so a quad whose p0 is not its lower corner still
        // widens the box correctly.
        lo = glm::min(lo, glm::min(with[i].p0, with[i].p1));
        hi = glm::max(hi, glm::max(with[i].p0, with[i].p1));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The level scene's opening: the task screen, then flight with the tutorial done.
const std::string kFly = "scene playscreen\nrun 0.8\ntap UICamera/level_task_screen/StartButton\nrun 1\n";
// Goes after kFly, so the call is made once the flight has begun. The keys HUD scripts are the
// same routes without this part.
const std::string kTouch = "call Input ChangeCotroller\nrun 0.3\n";

// Builds the rows that the test suite is instantiated from. In the flight scripts the pref lines
// stand ahead of kFly, so the level and the tutorial state are stored before the play scene loads.
std::vector<Screen> screens() {
    static const std::string touchHud = "pref Tutorial 1\npref levelConditions 10\n" + kFly + kTouch;
    static const std::string keysHud = "pref Tutorial 1\npref levelConditions 10\n" + kFly;
    static const std::string tutorialTouch = "pref Tutorial 0\npref levelConditions 1\n" + kFly + kTouch;
    static const std::string pause = "pref Tutorial 1\n" + kFly + "call UICamera pause_game\nrun 0.5\n";
    // Reaches the screen without flying: the count of pick-ups is set to zero and the check that
    // ends the level is called by hand. The four seconds after it leave time for the screen to
    // come up.
    static const std::string complete =
        "pref Tutorial 1\n" + kFly + "set GameManager totalPickUps 0\ncall play CheckForComplete\nrun 4\n";
    static const std::string gameOver = "pref Tutorial 1\n" + kFly + "call play GameOver\nrun 1.5\n";
    // The same route as `complete`, except that levelConditions is 10 beforehand, the highest
    // level the task screen test goes up to.
    static const std::string finished = "pref Tutorial 1\npref levelConditions 10\n" + kFly +
                                        "set GameManager totalPickUps 0\ncall play CheckForComplete\nrun 4\n";
    static const std::string offer =
        "pref Tutorial 1\n" + kFly + kTouch + "tap UICamera/heliUI/ExtraTime\nrun 0.3\n";
    static const std::string noInternet =
        "pref Tutorial 1\n" + kFly + "call play NoIneternetPopup\nrun 0.3\n";
    static const std::string rate = "pref Tutorial 1\n" + kFly + "call play ActiveRateUs\nrun 0.5\n";
    const std::vector<std::string> touchControls = {
        "UICamera/heliUI/MobileControls/Stick",
        "UICamera/heliUI/MobileControls/TurnPad",
        "UICamera/heliUI/MobileControls/ShiftPad",
        "UICamera/heliUI/MobileControls/EnergyPad",
        "UICamera/heliUI/MobileControls/FireButton",
        "UICamera/heliUI/MobileControls/SwitchWeapon",
        "UICamera/heliUI/LiftMode",
        "UICamera/heliUI/ExtraTime",
        "UICamera/heliUI/ExtraHealth",
        "UICamera/heliUI/Horn",
        "UICamera/RightTop/pause_button",
        "UICamera/TopRow/timer",
        "UICamera/TopLeft/PickUps",
    };
    // The radar is listed for the two flight HUD rows, which run with levelConditions 10. The
    // tutorial rows run with levelConditions 1 and leave it out.
    std::vector<std::string> withRadar = touchControls;
    withRadar.push_back("UICamera/heliUI/CombatHUD/Radar");
    std::vector<std::string> withTutorial = touchControls;
    withTutorial.push_back("UICamera/Tutorial");
    // A row with an empty control list still has its texts checked for cuts and overlaps; it only
    // skips the comparison of controls.
    std::vector<Screen> out = {
        {"boot", "scene boot\nrun 0.6\n", {}},
        {"menu", "scene menu\nrun 3\n", {}},
        {"menu's exit dialog",
         "scene menu\nrun 3\nkey Escape down\nrun 0.1\nkey Escape up\nrun 0.6\n",
         {},
         {"Menu"}},
        {"credits", "scene menu\nrun 3\ntap Canvas/TopRight/Credits\nrun 0.4\n", {}, {"CreditsScreen"}},
        {"credits, page 2",
         "scene menu\nrun 3\ntap Canvas/TopRight/Credits\nrun 0.4\ntap CreditsScreen/Next\nrun 0.2\n",
         {},
         {"CreditsScreen"}},
        {"level selection", "scene levelselection\nrun 2\n", {}},
        {"hangar", "scene vehicleselection\nrun 2\n", {}},
        {"training", "scene training\nrun 2\n", {}},
        {"flight HUD, touch", touchHud, withRadar},
        {"flight HUD, keys",
         keysHud,
         {"UICamera/heliUI/KeyboardHelp", "UICamera/heliUI/CombatHUD/Radar", "UICamera/heliUI/Horn",
          "UICamera/heliUI/LiftMode", "UICamera/heliUI/ExtraTime", "UICamera/heliUI/ExtraHealth",
          "UICamera/RightTop/pause_button", "UICamera/TopRow/timer", "UICamera/TopLeft/PickUps"}},
        {"tutorial over the touch HUD", tutorialTouch, withTutorial},
        {"tutorial over the keys HUD",
         "pref Tutorial 0\npref levelConditions 1\n" + kFly,
         {"UICamera/Tutorial", "UICamera/heliUI/Horn", "UICamera/heliUI/ExtraTime",
          "UICamera/heliUI/ExtraHealth", "UICamera/heliUI/LiftMode", "UICamera/RightTop/pause_button",
          "UICamera/TopRow/timer", "UICamera/heliUI/KeyboardHelp", "UICamera/TopLeft/PickUps"}},
        {"tutorial's hover step over the touch HUD", tutorialTouch + "call play ParticlesOnOff\nrun 0.5\n",
         withTutorial},
        {"tutorial's last step over the touch HUD",
         tutorialTouch + "call play ParticlesOnOff\nrun 0.5\nset GameManager totalPickUps 3\nrun 0.5\n",
         withTutorial},
        {"pause", pause, {}},
        {"level complete", complete, {}},
        {"game complete", finished, {}},
        {"game over", gameOver, {}},
        {"time offer", offer, {}},
        {"no internet", noInternet, {}},
        {"rate prompt", rate, {}},
    };
    return out;
}

// Runs every check on one screen at four window sizes. A script that fails ends the function
// through ASSERT_EQ, so the sizes after it are not tried for that screen.
void audit(const std::string& name, const std::string& script, const std::vector<std::string>& controls,
           const std::vector<std::string>& only = {}) {
    for (sky::Vec2 size :
         {sky::Vec2(800, 600), sky::Vec2(1280, 720), sky::Vec2(1920, 1080), sky::Vec2(720, 720)}) {
        SCOPED_TRACE(name + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        sky::Engine engine{quietOptions()};
        resetGameManager(engine);
        // Set before the script runs, so that its taps and layouts already happen at the size
        // under test.
        engine.input().setScreenSize(size);
        std::ostringstream log;
        sky::Driver driver(engine, log);
        std::istringstream in(script);
        ASSERT_EQ(driver.run(in), 0) << log.str().substr(0, 3000);
        std::vector<sky::SceneObject*> texts;
        for (sky::SceneObject* root : engine.roots())
            if (root->getBehaviour<sky::HudCanvas>() &&
                (only.empty() || std::find(only.begin(), only.end(), root->name()) != only.end()))
                textsUnder(*root, texts);
        struct Drawn {
            std::string path;
            sky::UiRect r;
        };
        std::vector<Drawn> shown;
        for (sky::SceneObject* t : texts) {
            // Asked again although textsUnder collected active objects only, because measuring the
            // texts before this one has switched objects off and on since then.
            if (!t->activeInHierarchy()) continue;
            const sky::UiRect r = ownRect(engine, *t);
            if (r.w <= 0 || r.h <= 0) continue;
            // A panel waiting off the window is not shown; one partly in it is cut.
            const bool outside = r.x >= size.x || r.y >= size.y || r.x + r.w <= 0 || r.y + r.h <= 0;
            // In an 800 wide window a text starting at x = 800 is skipped as waiting outside. One
            // at x = 790 with a width of 40 goes on to the next check and fails there, since it
            // ends at 830.
            if (outside) continue;
            // Half a pixel of tolerance absorbs rounding in the layout: in an 800 wide window a
            // right edge at 800.4 passes and one at 800.6 fails.
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= size.x + 0.5f &&
                        r.y + r.h <= size.y + 0.5f)
                << pathOf(*t) << " " << said(r) << " is cut by the window's edge";
            shown.push_back({pathOf(*t), r});
        }
        // Starting j after i compares each pair once and never a text with itself; four texts make
        // six comparisons.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(testsupport::overlap(shown[i].r, shown[j].r))
                    << "the texts " << shown[i].path << " " << said(shown[i].r) << " and " << shown[j].path
                    << " " << said(shown[j].r) << " overlap";
        // Controls are measured by path through drawnRect. As it counts drawing nothing as a
        // failure, a path belongs in a row only if that control is visible on that screen.
        std::vector<Drawn> parts;
        for (const std::string& c : controls)
            parts.push_back({c, testsupport::drawnRect(engine, c)});
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(testsupport::overlap(parts[i].r, parts[j].r))
                    << parts[i].path << " " << said(parts[i].r) << " and " << parts[j].path << " "
                    << said(parts[j].r) << " overlap";
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Screen.
// Without it a failing case would print the parameter as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

class ScreenLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, NoTextIsCutOrCoveredAndNoControlCoversAnother) {
    audit(GetParam().name, GetParam().script, GetParam().controls, GetParam().only);
}

// GoogleTest accepts only letters, digits and underscores in a case name and requires the names to
// be unique. "menu's exit dialog" becomes "menusexitdialog", so two rows must not differ in spaces
// or punctuation alone.
std::string caseName(const ::testing::TestParamInfo<Screen>& info) {
    std::string n;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(screens()), caseName);

// Screens that differ by a number are generated here instead of listed in the table: four tabs and
// ten levels at four sizes make 56 runs.
TEST(ScreenLayoutPages, EverySettingsPageAndEveryTaskScreen) {
    for (int tab = 0; tab < 4; ++tab)
        audit("settings page " + std::to_string(tab),
              "scene menu\nrun 3\ntap Canvas/TopRight/Settings\nrun 0.3\ntap SettingsScreen/Tabs/Tab" +
                  std::to_string(tab) + "\nrun 0.2\n",
              {}, {"SettingsScreen"});
    // The script stops before StartButton is tapped, which keeps the task screen up while it is
    // measured.
    for (int level = 1; level <= 10; ++level)
        audit("task screen of level " + std::to_string(level),
              "pref Tutorial 1\npref levelConditions " + std::to_string(level) +
                  "\nscene playscreen\nrun 0.8\n",
              {});
}

// The menu's banner is drawn over the canvases by the ads service: no button lies under it.
TEST(ScreenLayoutPages, TheMenusButtonsStayClearOfTheAdBanner) {
    for (sky::Vec2 size :
         {sky::Vec2(800, 600), sky::Vec2(1280, 720), sky::Vec2(1920, 1080), sky::Vec2(720, 720)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        sky::Engine engine{quietOptions()};
        engine.input().setScreenSize(size);
        std::ostringstream log;
        sky::Driver driver(engine, log);
        // The ad simulator is configured before the boot scene loads, and the menu is entered by
        // way of boot. The two seconds there are far longer than the configured latency of 0.1.
        std::istringstream in("call AdSimulator Configure \"online,consent=notrequired,latency=0.1\"\n"
                              "scene boot\nrun 2\nscene menu\nrun 3\n");
        ASSERT_EQ(driver.run(in), 0) << log.str().substr(0, 3000);
        const sky::AdsSimulation& ads = engine.world().service<sky::AdsPlatform>().simulation();
        // Counts the visible banners so that the test cannot pass by comparing nothing: with no
        // banner up, the button checks inside the loop would never run.
        int shown = 0;
        for (const auto& b : ads.banners()) {
            if (!b->isVisible()) continue;
            ++shown;
            const sky::UiRect banner = ads.bannerRect(*b);
            for (const char* button : {"Canvas/TopRight/Credits", "Canvas/TopRight/Settings",
                                       "Canvas/TopRight/Quit", "Canvas/Play"}) {
                const sky::UiRect r = testsupport::drawnRect(engine, button);
                EXPECT_FALSE(testsupport::overlap(banner, r))
                    << button << " " << said(r) << " under the banner " << said(banner);
            }
        }
        EXPECT_EQ(shown, 1) << "the menu shows its banner";
    }
}

} // namespace
} // namespace skylift::testing
