// SPDX-License-Identifier: MIT
// A seeded monkey: random keys, axes, taps on the buttons it finds and frame lengths,
// across every scene of the build list, with the game's invariants checked every frame.
// In the play scene it sometimes hands the stick to a pilot of its own instead, who flies
// to the pick-ups (or the finish) to win, or into the water and the obstacles to lose, so
// that levels end and the end screens get the random hands too; the play scene is played
// on until it has seen a level won and one lost. A short run here;
// SKYLIFT_MONKEY_FRAMES=N (frames per scene) and SKYLIFT_MONKEY_SEED=S run a longer or
// another one; SKYLIFT_MONKEY_LOG=1 prints the game's last log lines at each violation.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "level_play/play.h"
#include "platform/ads/ads_platform.h"
#include "platform/ads/ads_simulation.h"
#include "platform/core/math.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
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
const float kFrames[] = {1.f / 60, 1.f / 60, 1.f / 30, 0.1f, 0.25f};
constexpr float kPilotFrame = 1.f / 60;
// Game seconds a pilot flies before it gives the level back to the random hands.
constexpr float kPilotGivesUp = 150;

// Who holds the stick in the play scene.
enum class Flight { Random, Rescue, Crash };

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
    Engine* ep;
#define e (*ep)
    std::mt19937_64 rng;
    std::vector<std::string> violations;
    long frames = 0;
    // An ending seen, and the game time since, per scene load.
    uint32_t generation = 0;
    bool ended = false, overdue = false;
    float sinceEnding = 0;
    int endings = 0, endScreens = 0, won = 0, lost = 0;
    bool screenUp = false;
    // The pilot: chosen per load of the play scene (`want` forces the next choice).
    Flight flight = Flight::Random;
    int want = -1;
    bool briefed = false;
    float flown = 0;
    size_t hazard = 0; // which hazard the crash pilot goes for, the next when one fails
    float atHazard = 0;
    bool episodeOver = false;
    std::set<int> levelsWon, levelsLost;

    void note(const std::string& what) {
        // The cap keeps a breach that repeats every frame from flooding the report.
        if (violations.size() < 20)
            violations.push_back(e.scenes().activeScene() + " frame " + std::to_string(frames) + ": " + what);
    }

    void act() {
        if (e.ads().showing() != AdScreen::None) {
            // An ad covers the game: answer it now and then, as a player does.
            AdsSimulation& ads = e.ads().simulation();
            switch (rng() % 8) {
            case 0:
                ads.closeAd();
                break;
            case 1:
                ads.watchToEnd();
                break;
            case 2:
                ads.skipAd();
                break;
            case 3:
                ads.answerConsent(rng() % 2 == 0);
                break;
            default:
                break;
            }
            return step();
        }
        if (flight != Flight::Random && e.scenes().activeScene() == "playscreen") return pilot();
        switch (rng() % 6) {
        case 0:
        case 1:
            e.input().setKey(kKeys[rng() % std::size(kKeys)], rng() % 2 == 0);
            break;
        case 2: {
            const char* axis = kAxes[rng() % std::size(kAxes)];
            if (!e.input().virtualAxisRegistered(axis)) e.input().registerVirtualAxis(axis);
            e.input().setVirtualAxis(axis, static_cast<float>(static_cast<int>(rng() % 21) - 10) / 10.f);
            break;
        }
        case 3: {
            auto buttons = tappable(e);
            if (buttons.empty()) break;
            Behaviour* b = buttons[rng() % buttons.size()];
            bool resume = b->sceneObject().name() == "Resume";
            b->call("Tap");
            step();
            if (resume && e.time().timeScale != 1.f && !skylift::GameManager::of(e.world()).pause)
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
        if (e.sceneGeneration() != generation) {
            generation = e.sceneGeneration();
            ended = false;
            overdue = false;
            sinceEnding = 0;
            choose();
            return; // the new scene has not run yet: what the game state says is the old one's
        }
        if (e.scenes().activeScene() != "playscreen") return;
        int shown = 0;
        for (const char* path : kEndScreens)
            if (SceneObject* s = e.findPath(path); s && s->activeInHierarchy()) ++shown;
        if (shown > 1) note(std::to_string(shown) + " end screens at once");
        auto& gm = skylift::GameManager::of(e.world());
        if ((gm.game_over || gm.level_completed) && !ended) {
            ended = true;
            ++endings;
            const int level = e.prefs().getInt("levelConditions");
            if (gm.level_completed) {
                ++won;
                levelsWon.insert(level);
            } else {
                ++lost;
                levelsLost.insert(level);
            }
            if (gm.level_completed && gm.game_over) note("a level both won and lost");
            // The end screen is the random hands' again.
            flight = Flight::Random;
        }
        if (shown > 0 && !screenUp) ++endScreens;
        screenUp = shown > 0;
        if (ended && shown == 0) {
            // Not while an ad covers the game: the screen waits for the ad to be answered.
            if (e.ads().showing() == AdScreen::None) sinceEnding += e.time().deltaTime;
            // Every ending opens its screen within a few seconds of game time (said once).
            if (sinceEnding > 10.f && !overdue) {
                overdue = true;
                std::string up;
                if (SceneObject* ui = e.findPath("UICamera"))
                    for (Transform* c : ui->transform().children())
                        if (c->sceneObject().activeSelf())
                            up += " " + c->sceneObject().name() + "@" + std::to_string(c->localPosition().y);
                note("no end screen 10 s after the level ended (" +
                     std::string(gm.level_completed ? "won" : "lost") + ", time scale " +
                     std::to_string(e.time().timeScale) + ", UICamera shows" + up + ")");
                if (std::getenv("SKYLIFT_MONKEY_LOG")) {
                    const auto& lines = e.log().lines();
                    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                        std::printf("  log: %s\n", lines[i].text.c_str());
                }
                episodeOver = true; // the ending is counted once; the random hands go on
            }
        } else if (shown > 0) {
            sinceEnding = 0;
            episodeOver = true;
        }
    }

    void choose() {
        releaseAll();
        flight = Flight::Random;
        briefed = false;
        flown = 0;
        atHazard = 0;
        hazard = rng() % 4;
        episodeOver = false;
        if (e.scenes().activeScene() != "playscreen") return;
        flight = want >= 0 ? static_cast<Flight>(want) : static_cast<Flight>(rng() % 3);
        want = -1;
    }

    void releaseAll() {
        for (const char* k : kKeys)
            e.input().setKey(k, false);
        for (const char* a : kAxes)
            if (e.input().virtualAxisRegistered(a)) e.input().setVirtualAxis(a, 0);
    }

    void hold(const char* axis, float v) {
        if (!e.input().virtualAxisRegistered(axis)) e.input().registerVirtualAxis(axis);
        e.input().setVirtualAxis(axis, v);
    }

    // The nearest (flat distance) active object with one of `tags`; the `skip`-th nearest
    // when skip > 0, so that a pilot stuck on one goes for another.
    SceneObject* nearest(Vec3 from, std::initializer_list<const char*> tags, size_t skip = 0) {
        std::vector<std::pair<float, SceneObject*>> found;
        for (SceneObject* o : e.allObjects()) {
            if (o->isPrototype() || o->destroyed() || !o->activeInHierarchy()) continue;
            bool match = false;
            for (const char* t : tags)
                match = match || o->compareTag(t);
            if (!match) continue;
            Vec3 p = o->transform().position();
            found.push_back({std::hypot(p.x - from.x, p.z - from.z), o});
        }
        if (found.empty()) return nullptr;
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return found[skip % found.size()].second;
    }

    // One frame of the monkey's pilot: the task screen's Start, the touch controls (and the
    // lift beam to rescue), then the stick towards the target as a player steers.
    void pilot() {
        auto& gm = skylift::GameManager::of(e.world());
        SceneObject* heli = e.findPath("Helicopter");
        // As a player would: the task screen's Start once the scene has settled, then the
        // touch controls and, to rescue, the lift beam.
        const int settled = static_cast<int>(flown / kPilotFrame + 0.5f);
        if (settled == 2)
            if (SceneObject* start = e.findPath("UICamera/level_task_screen/StartButton"))
                for (auto& b : start->behaviours())
                    if (b->classInfo().findOp("Tap")) {
                        b->call("Tap");
                        break;
                    }
        if (skylift::play* flow = skylift::GameManager::of(e.world()).playScript; settled == 3 && flow) {
            if (SceneObject* in = e.findPath("Input")) in->sendMessage("ChangeCotroller");
            if (flight == Flight::Rescue) flow->ParticlesOnOff();
            briefed = true;
        }
        flown += kPilotFrame;
        if (flown > kPilotGivesUp) {
            releaseAll();
            flight = Flight::Random;
            episodeOver = true;
        }
        if (heli && briefed && !gm.pause) steer(*heli);
        e.frame(kPilotFrame);
        ++frames;
        check();
    }

    void steer(SceneObject& heli) {
        Transform& t = heli.transform();
        const Vec3 at = t.position();
        SceneObject* target = nullptr;
        bool down = false;
        if (flight == Flight::Rescue) {
            target = nearest(at, {"Men", "Animal"});
            if (!target) target = nearest(at, {"Finish"});
        } else {
            // The water first, then whatever ends a level on touch; another every 20 s.
            atHazard += kPilotFrame;
            if (atHazard > 20) {
                atHazard = 0;
                ++hazard;
            }
            target = hazard % 4 == 0 ? nearest(at, {"Water"}) : nullptr;
            if (!target) target = nearest(at, {"Water", "gameover", "Traffic"}, hazard / 4);
        }
        if (!target) {
            hold("Vertical", 0);
            hold("TurnForce", 0);
            return;
        }
        Vec3 goal = target->transform().position();
        Vec3 d = goal - at;
        d.y = 0;
        Vec3 f = t.forward(), r = t.right();
        f.y = r.y = 0;
        if (glm::length(f) < 1e-3f || glm::length(r) < 1e-3f) return;
        f = glm::normalize(f);
        r = glm::normalize(r);
        const float ef = glm::dot(d, f), er = glm::dot(d, r);
        const float dist = std::hypot(ef, er);
        const float bearing = std::atan2(er, ef) * math::kRad2Deg;
        float yawRate = 0;
        if (auto* rb = heli.getBehaviour<Rigidbody>()) yawRate = rb->angularVelocity().y * math::kRad2Deg;
        float turn = 0, fwd = 0;
        if ((dist > 2.5f || std::fabs(er) > 1.5f) && std::fabs(bearing) > 4 &&
            std::fabs(bearing) > std::fabs(yawRate) * 0.6f)
            turn = bearing > 0 ? -1.f : 1.f; // a negative turn axis turns right
        if ((std::fabs(bearing) < 25 || dist < 3) && std::fabs(ef) > 1) fwd = ef > 0 ? 1.f : -1.f;
        hold("TurnForce", turn);
        hold("Vertical", fwd);
        down = flight == Flight::Crash && dist < 8;
        const float want = dist > 25 ? std::max(30.f, goal.y + 16) : std::min(34.f, goal.y + 12);
        hold("Shift", down ? -1.f : (at.y < want - 1 ? 1.f : (at.y > want + 2 ? -1.f : 0.f)));
    }
};

#undef e
} // namespace

TEST(Monkey, EveryScenePlaysRandomlyWithoutBreakingItsInvariants) {
    long perScene = envNumber("SKYLIFT_MONKEY_FRAMES", 600);
    uint64_t seed = static_cast<uint64_t>(envNumber("SKYLIFT_MONKEY_SEED", 11));
    EngineOptions o = testsupport::quietOptions("skylift-monkey-cfg");
    o.seed = seed;
    auto engine = std::make_unique<Engine>(o);
    Monkey m{engine.get(), std::mt19937_64(seed)};
    std::vector<std::string> scenes;
    for (const std::string& s : engine->scenes().buildList())
        if (std::filesystem::exists(engine->scenes().scenePath(s))) scenes.push_back(s);
    ASSERT_GE(scenes.size(), 5u);
    int quits = 0;
    // The play scene goes on past its share until a level was won and one lost.
    const long endingBudget = 200000;
    for (const std::string& s : scenes) {
        long start = m.frames;
        const bool play = s == "playscreen";
        auto more = [&] {
            if (m.frames - start < perScene) return true;
            // ... and until the last ending's screen came up.
            const bool waiting = m.won == 0 || m.lost == 0 || (m.ended && !m.episodeOver);
            return play && waiting && m.frames - start < perScene + endingBudget;
        };
        while (more()) {
            if (engine->quitRequested()) {
                // The monkey found a way out (the exit dialog's Yes): start the game again.
                ++quits;
                engine.reset();
                engine = std::make_unique<Engine>(o);
                m.ep = engine.get();
                m.generation = 0;
            }
            bool again = false;
            if (play && m.frames - start >= perScene &&
                (engine->scenes().activeScene() != s || m.flight == Flight::Random)) {
                // Another level for the pilot, flown for the ending not seen yet.
                again = engine->scenes().activeScene() != s || m.episodeOver || !m.ended;
                if (again) {
                    // A fresh game for each flight, settings too: what the random hands left
                    // behind (touch controls switched off, say) stays out of the pilot's way.
                    engine.reset();
                    std::filesystem::remove_all(o.configDir);
                    std::filesystem::create_directories(o.configDir);
                    o = testsupport::quietOptions("skylift-monkey-cfg");
                    o.seed = seed;
                    engine = std::make_unique<Engine>(o);
                    m.ep = engine.get();
                    m.generation = 0;
                    // Rescues on levels won by pick-ups alone that the pilot flies well; crashes anywhere.
                    const int rescueLevels[] = {1, 6};
                    const bool rescue = m.won == 0;
                    engine->prefs().setInt("levelConditions", rescue ? rescueLevels[m.rng() % 2]
                                                                     : 1 + static_cast<int>(m.rng() % 10));
                    m.want = static_cast<int>(rescue ? Flight::Rescue : Flight::Crash);
                }
            }
            if (m.frames == start || m.generation == 0 || again) {
                std::string error;
                ASSERT_TRUE(engine->scenes().loadNow(s, error)) << error;
                m.check(); // the new load chooses its pilot
            }
            m.act();
        }
    }
    RecordProperty("frames", static_cast<int>(m.frames));
    auto levels = [](const std::set<int>& l) {
        std::string out;
        for (int n : l)
            out += (out.empty() ? "" : ",") + std::to_string(n);
        return out.empty() ? std::string("-") : out;
    };
    std::printf(
        "monkey: seed %llu, %ld frames over %zu scenes, %d restarts after quitting, %d endings (%d won on "
        "levels %s, %d lost on levels %s), %d end screens, %zu invariant violations\n",
        static_cast<unsigned long long>(seed), m.frames, scenes.size(), quits, m.endings, m.won,
        levels(m.levelsWon).c_str(), m.lost, levels(m.levelsLost).c_str(), m.endScreens, m.violations.size());
    EXPECT_GE(m.won, 1) << "no level was won";
    EXPECT_GE(m.lost, 1) << "no level was lost";
    for (const std::string& v : m.violations)
        ADD_FAILURE() << v;
}
