// A seeded monkey: random keys, axes, taps on the buttons it finds and frame lengths,
// across every scene of the build list, with the game's invariants checked every frame.
// A short run here; SKYLIFT_MONKEY_FRAMES=N (frames per scene) and SKYLIFT_MONKEY_SEED=S
// run a longer or another one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/engine_options.h"

#include "level_play/game_manager.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

using namespace sky;

namespace {

// Unset and empty both give the fallback; text that does not start with a number gives 0, as
// strtol does.
long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

const char* kKeys[] = {"Escape", "Return", "W", "A", "S", "D",   "Space", "Left Shift", "Left Ctrl", "Q",
                       "E",      "R",      "F", "X", "C", "Tab", "Up",    "Down",       "Left",      "Right"};
const char* kAxes[] = {"Horizontal", "Vertical", "TurnForce", "Shift", "Energy"};
const char* kEndScreens[] = {"UICamera/level_complete_screen", "UICamera/game_complete_screen",
                             "UICamera/game_over_screen", "UICamera/game_over_screen_1"};
// 1/60 stands twice, so it is drawn about two times in five; 0.1 and 0.25 put long, uneven steps
// through the game.
const float kFrames[] = {1.f / 60, 1.f / 60, 1.f / 30, 0.1f, 0.25f};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The buttons a player could tap now: active, enabled and interactable.
std::vector<Behaviour*> tappable(Engine& e) {
    std::vector<Behaviour*> out;
    for (SceneObject* o : e.allObjects()) {
        if (o->isPrototype() || o->destroyed() || !o->activeInHierarchy()) continue;
        for (auto& b : o->behaviours()) {
            if (!b->enabled() || !b->classInfo().findOp("Tap")) continue;
            // A behaviour without this field, or with one that is not a boolean, counts as
            // tappable; only an explicit false rules it out.
            if (const FieldInfo* f = b->classInfo().findField("interactable")) {
                Json v = f->get(*b);
                if (v.is_boolean() && !v.get<bool>()) continue;
            }
            out.push_back(b.get());
            // One entry per object, so an object with several tappable behaviours is not picked
            // more often than the others.
            break;
        }
    }
    return out;
}

struct Monkey {
    // A pointer, not a reference, because the test swaps in a new engine after a quit while the
    // counters here carry on.
    Engine* ep;
#define e (*ep)
    std::mt19937_64 rng;
    std::vector<std::string> violations;
    long frames = 0;
    // An ending seen, and the game time since, per scene load.
    uint32_t generation = 0;
    bool ended = false;
    float sinceEnding = 0;
    int endings = 0, endScreens = 0;
    bool screenUp = false;

    void note(const std::string& what) {
        // The cap keeps a breach that repeats every frame from flooding the report.
        if (violations.size() < 20)
            violations.push_back(e.scenes().activeScene() + " frame " + std::to_string(frames) + ": " + what);
    }

    // Takes one random action, then runs one frame. Of six draws two set a key, one an axis, one
    // taps a button and two do nothing, so a key may stay held over many frames until a draw
    // releases it.
    void act() {
        switch (rng() % 6) {
        case 0:
        case 1:
            e.input().setKey(kKeys[rng() % std::size(kKeys)], rng() % 2 == 0);
            break;
        case 2: {
            const char* axis = kAxes[rng() % std::size(kAxes)];
            if (!e.input().virtualAxisRegistered(axis)) e.input().registerVirtualAxis(axis);
            // The draw 0..20 becomes -1.0 to 1.0 in steps of 0.1; 3 gives -0.7. It is cast to int
            // before the subtraction, since an unsigned 3 - 10 would wrap to a huge number.
            e.input().setVirtualAxis(axis, static_cast<float>(static_cast<int>(rng() % 21) - 10) / 10.f);
            break;
        }
        case 3: {
            auto buttons = tappable(e);
            if (buttons.empty()) break;
            Behaviour* b = buttons[rng() % buttons.size()];
            // Read before the tap, as the tap or the frame after it may take the button away.
            bool resume = b->sceneObject().name() == "Resume";
            b->call("Tap");
            step();
            // After Resume and one frame, time must run at normal speed unless the game manager
            // has pause set.
            if (resume && e.time().timeScale != 1.f && !skylift::GameManager::Instance().pause)
                note("time scale " + std::to_string(e.time().timeScale) + " after Resume");
            return;
        }
        default:
            break;
        }
        step();
    }

    void step() {
        e.frame(kFrames[rng() % std::size(kFrames)]);
        ++frames;
        check();
    }

    void check() {
        for (SceneObject* o : e.allObjects()) {
            if (o->destroyed()) continue;
            const Transform& t = o->transform();
            Quat q = t.localRotation();
            if (!finite(t.localPosition()) || !finite(t.localScale()) || !std::isfinite(q.x) ||
                !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
                note("a transform that is not a number on \"" + o->path() + "\"");
                break;
            }
        }
        // A new generation means another scene was loaded during play, so an ending seen in the
        // old one no longer counts.
        if (e.sceneGeneration() != generation) {
            generation = e.sceneGeneration();
            ended = false;
            sinceEnding = 0;
        }
        if (e.scenes().activeScene() != "playscreen") return;
        int shown = 0;
        for (const char* path : kEndScreens)
            if (SceneObject* s = e.findPath(path); s && s->activeInHierarchy()) ++shown;
        if (shown > 1) note(std::to_string(shown) + " end screens at once");
        auto& gm = skylift::GameManager::Instance();
        if ((gm.game_over || gm.level_completed) && !ended) {
            ended = true;
            ++endings;
        }
        // Counts the moment a screen comes up, not the frames it stays.
        if (shown > 0 && !screenUp) ++endScreens;
        screenUp = shown > 0;
        if (ended && shown == 0) {
            sinceEnding += e.time().deltaTime;
            // Every ending opens its screen within a few seconds of game time.
            if (sinceEnding > 10.f) {
                note("no end screen 10 s after the level ended");
                ended = false;
            }
        } else if (shown > 0) {
            sinceEnding = 0;
        }
    }
};

#undef e
} // namespace

TEST(Monkey, EveryScenePlaysRandomlyWithoutBreakingItsInvariants) {
    long perScene = envNumber("SKYLIFT_MONKEY_FRAMES", 600);
    uint64_t seed = static_cast<uint64_t>(envNumber("SKYLIFT_MONKEY_SEED", 11));
    EngineOptions o = testsupport::quietOptions("skylift-monkey-cfg");
    // The engine and the monkey are given the same seed, so a failing run can be repeated from the
    // one number printed at the end.
    o.seed = seed;
    auto engine = std::make_unique<Engine>(o);
    Monkey m{engine.get(), std::mt19937_64(seed)};
    std::vector<std::string> scenes;
    for (const std::string& s : engine->scenes().buildList())
        if (std::filesystem::exists(engine->scenes().scenePath(s))) scenes.push_back(s);
    ASSERT_GE(scenes.size(), 5u);
    int quits = 0;
    for (const std::string& s : scenes) {
        long start = m.frames;
        while (m.frames - start < perScene) {
            if (engine->quitRequested()) {
                // The monkey found a way out (the exit dialog's Yes): start the game again.
                ++quits;
                // Destroyed before the next is built; assigning alone would construct the new
                // engine while the old one still lives.
                engine.reset();
                engine = std::make_unique<Engine>(o);
                m.ep = engine.get();
                m.generation = 0;
            }
            // True on the first pass for a scene and after a restart, where generation was set to
            // 0; otherwise the monkey goes on in whatever scene its taps led to.
            if (m.frames == start || m.generation == 0) {
                std::string error;
                ASSERT_TRUE(engine->scenes().loadNow(s, error)) << error;
                m.generation = engine->sceneGeneration();
            }
            m.act();
        }
    }
    RecordProperty("frames", static_cast<int>(m.frames));
    std::printf(
        "monkey: seed %llu, %ld frames over %zu scenes, %d restarts after quitting, %d endings, %d end "
        "screens, %zu invariant violations\n",
        static_cast<unsigned long long>(seed), m.frames, scenes.size(), quits, m.endings, m.endScreens,
        m.violations.size());
    for (const std::string& v : m.violations)
        ADD_FAILURE() << v;
}
