// SPDX-License-Identifier: MIT
// Every screen in every language, on a small and a large window: no text runs out of its
// button or its wrapping width, none is cut by the window's edge, and none is left in
// English where the language has a word of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/sliced_sprite.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

// The texts a language keeps as they are (names, and words spelt alike): marked
// "# keep:" in its po file.
std::set<std::string> keptTexts(const std::string& lang) {
    std::set<std::string> out;
    std::ifstream in(std::string(SKYLIFT_SOURCE_DIR) + "/po/" + lang + ".po");
    std::string line;
    bool keep = false;
    while (std::getline(in, line)) {
        if (line.rfind("# keep:", 0) == 0) keep = true;
        if (keep && line.rfind("msgid \"", 0) == 0) {
            out.insert(line.substr(7, line.size() - 8));
            keep = false;
        }
    }
    return out;
}

bool hasLetter(const std::string& t) {
    for (unsigned char c : t)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

bool hasFigure(const std::string& t) {
    return std::any_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The face a label sits on: the sprite or button of its own object or its parent's.
bool boxOf(SceneObject& o, UiRect& box) {
    for (SceneObject* at : {&o, o.transform().parent() ? &o.transform().parent()->sceneObject() : nullptr}) {
        if (!at) continue;
        if (auto* s = at->getBehaviour<SlicedSprite>(); s && s->drawnRect(box)) return true;
        if (at != &o)
            if (auto* s = at->getBehaviour<Sprite>(); s && s->drawnRect(box)) return true;
    }
    return false;
}

// What each place showed in English, to find the same text shown in another language.
std::map<std::string, std::set<std::string>>& englishShown() {
    static std::map<std::string, std::set<std::string>> shown;
    return shown;
}

struct Walk {
    Engine& engine;
    std::string lang;
    Vec2 screen;
    std::set<std::string> kept;
    std::vector<std::string> faults;
    std::string size; // the window, left out of a place's name

    void look(const std::string& where) {
        engine.ui().layout();
        const std::string place = where.substr(where.find(' ', where.find(' ') + 1) + 1) + " " + size;
        for (TextMesh* t : engine.findBehaviours<TextMesh>()) {
            UiRect r;
            if (!t->drawnRect(r) || t->text.empty() || t->color.a < 0.05f) continue;
            const std::string name = where + ": \"" + t->text + "\"";
            const bool onScreen = r.x < screen.x && r.y < screen.y && r.x + r.w > 0 && r.y + r.h > 0;
            if (!onScreen) continue; // a panel waiting off the screen
            if (r.x < -1 || r.y < -1 || r.x + r.w > screen.x + 1 || r.y + r.h > screen.y + 1)
                faults.push_back(name + " is cut by the window's edge");
            UiRect box;
            if (t->maxWidth > 0) {
                Vec2 lo, hi;
                t->localBounds(lo, hi);
                if (hi.x - lo.x > t->maxWidth * 1.02f) faults.push_back(name + " is wider than it may wrap");
            } else if (boxOf(t->sceneObject(), box) && box.w > r.w * 0.5f) {
                if (r.x < box.x - 1 || r.x + r.w > box.x + box.w + 1)
                    faults.push_back(name + " runs out of its button (" + std::to_string(int(r.w)) +
                                     " px in " + std::to_string(int(box.w)) + ")");
            }
            // The same words shown here in English are left in English, unless the language
            // keeps them (names); key caps ("W", "LB", "L3") read the same everywhere, and a
            // text with figures is a reading or made from a pattern ("Version {}").
            const std::string shown = engine.ui().translator().translate(std::string_view(t->text));
            if (lang == "en")
                englishShown()[place].insert(shown);
            else if (shown.size() > 3 && hasLetter(shown) && !hasFigure(shown) &&
                     englishShown()[place].count(shown) && !kept.count(t->text))
                faults.push_back(name + " is left in English");
        }
    }
    // Each screen that slides in over the HUD, shown where it comes to rest.
    void screensUnder(const std::string& root, const std::string& where) {
        static const std::set<std::string> kScreens = {
            "level_task_screen", "pause_screen",       "level_complete_screen", "game_complete_screen",
            "game_over_screen",  "game_over_screen_1", "RateUsScreen",          "RewardTimePopup",
            "NoInternetTime",    "RewardHealthPopup",  "NoInternetHealth"};
        SceneObject* hud = engine.findPath(root);
        if (!hud) return;
        for (int i = 0; i < hud->transform().childCount(); ++i) {
            SceneObject& s = hud->transform().child(i)->sceneObject();
            if (s.activeSelf() || !kScreens.count(s.name())) continue;
            const Vec3 was = s.transform().localPosition();
            s.setActive(true);
            s.transform().setLocalPosition({0, 0, was.z});
            look(where + "/" + s.name());
            s.transform().setLocalPosition(was);
            s.setActive(false);
        }
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.frame(1.f / 60);
    }
};

TEST(LanguagesWalk, EveryScreenFitsInEveryLanguage) {
    std::vector<std::string> faults;
    for (const char* lang : {"en", "de", "es"}) {
        for (Vec2 size : {Vec2(800, 600), Vec2(1920, 1080)}) {
            const std::string at = std::string(lang) + " " + std::to_string(int(size.x)) + "x" +
                                   std::to_string(int(size.y)) + " ";
            auto shows = [&](const std::string& scene, auto&& extra) {
                Engine engine{testsupport::quietOptions("skylift-walk-cfg")};
                engine.settings().set("/ui/language", lang);
                engine.input().setScreenSize(size);
                engine.prefs().setInt("Level", 10);
                engine.prefs().setInt("levelConditions", 1);
                ASSERT_TRUE(engine.scenes().loadScene(scene)) << scene;
                Walk w{engine, lang, size, keptTexts(lang), {}, std::to_string(int(size.x))};
                w.run(200); // entrance tweens done
                w.look(at + scene);
                extra(w);
                faults.insert(faults.end(), w.faults.begin(), w.faults.end());
            };
            auto none = [](Walk&) {};
            shows("menu", [&](Walk& w) {
                for (const char* tpl : {"SettingsScreen", "CreditsScreen"}) {
                    SceneObject* proto = w.engine.templates().load(tpl);
                    ASSERT_TRUE(proto);
                    SceneObject& screen = w.engine.instantiate(*proto);
                    w.run(2);
                    SceneObject* pages = w.engine.findPath(std::string(tpl) + "/Pages");
                    for (int i = 0; pages && i < pages->transform().childCount(); ++i) {
                        for (int j = 0; j < pages->transform().childCount(); ++j)
                            pages->transform().child(j)->sceneObject().setActive(i == j);
                        w.look(at + tpl + " page " + std::to_string(i));
                    }
                    w.engine.destroy(screen);
                    w.run(2);
                }
            });
            shows("levelselection", none);
            shows("vehicleselection", none);
            shows("training", [&](Walk& w) { w.screensUnder("UICamera", at + "training"); });
            for (int level : {1, 6, 10}) {
                Engine engine{testsupport::quietOptions("skylift-walk-cfg")};
                engine.settings().set("/ui/language", lang);
                engine.input().setScreenSize(size);
                engine.prefs().setInt("levelConditions", level);
                ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
                Walk w{engine, lang, size, keptTexts(lang), {}, std::to_string(int(size.x))};
                w.run(120);
                const std::string where = at + "level " + std::to_string(level);
                w.look(where + " task screen");
                w.screensUnder("UICamera", where);
                faults.insert(faults.end(), w.faults.begin(), w.faults.end());
            }
        }
    }
    std::ostringstream all;
    for (const std::string& f : faults)
        all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:" << all.str();
}

} // namespace
