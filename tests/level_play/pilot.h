// SPDX-License-Identifier: MIT
#pragma once
// A scripted pilot for the real play scene: it flies by the on-screen controls as a
// player would, and can record its flight as a driver script.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "level_play/play_fixture.h"
#include "missions/hurdles_movement.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text_mesh.h"

namespace skylift::testing {

// With PILOT_RECORD=DIR set, each flight is also written as a driver script that replays
// the same stick inputs frame by frame (tests/e2e/level_*.sky are made this way).
struct Recorder {
    std::vector<std::string> lines;
    std::map<std::string, float> axes;
    int pending = 0;
    void flush() {
        if (pending) lines.push_back("frames " + std::to_string(pending));
        pending = 0;
    }
    void axis(const std::string& name, float v) {
        auto it = axes.find(name);
        if (it != axes.end() && it->second == v) return;
        flush();
        axes[name] = v;
        char buf[64];
        std::snprintf(buf, sizeof buf, "axis %s %g", name.c_str(), v);
        lines.push_back(buf);
    }
    void line(const std::string& l) {
        flush();
        lines.push_back(l);
    }
    void save(const std::string& name, const std::string& header) {
        const char* dir = std::getenv("PILOT_RECORD");
        if (!dir) return;
        flush();
        std::ofstream out(std::string(dir) + "/" + name + ".sky");
        out << header;
        for (auto& l : lines)
            out << l << "\n";
    }
};

// Watches the moving hurdles near a place, as a player watches a swinging log before
// flying past: which are at rest, and since when.
struct HurdleWatch {
    struct Item {
        HurdlesMovement* h;
        float last;
        float still = 0; // seconds without movement
        bool moved = false;
        float moving = 0;      // seconds of the leg under way
        bool fromRest = false; // the leg under way began at a rest the watch saw begin
        bool restFromLeg = false;
        float leg = -1, rest = -1;                // the last whole leg and rest seen, seconds
        bool legEnded = false, restEnded = false; // on this frame
    };
    std::vector<Item> items;
    static float value(HurdlesMovement* h) {
        sky::Transform& t = h->transform();
        const int a = static_cast<int>(h->axis);
        return h->work == HurdlesMovement::WhatToDo::Rotation ? t.localEulerAngles()[a]
                                                              : t.localPosition()[a];
    }
    void watch(sky::Engine& e, sky::Vec3 at, float radius) {
        items.clear();
        for (HurdlesMovement* h : e.findBehaviours<HurdlesMovement>()) {
            sky::Vec3 p = h->transform().position();
            if (std::hypot(p.x - at.x, p.z - at.z) < radius) items.push_back({h, value(h)});
        }
    }
    void tick(float dt) {
        for (Item& i : items) {
            const float v = value(i.h);
            i.legEnded = i.restEnded = false;
            if (std::fabs(v - i.last) > 1e-3f) {
                if (i.moving == 0) { // a rest ended
                    if (i.restFromLeg) {
                        i.rest = i.still;
                        i.restEnded = true;
                    }
                    i.fromRest = i.moved || i.still > 0;
                }
                i.moving += dt;
                i.still = 0;
                i.moved = true;
            } else {
                if (i.moving > 0) { // a leg ended
                    if (i.fromRest) {
                        i.leg = i.moving;
                        i.legEnded = true;
                    }
                    i.restFromLeg = true;
                }
                i.moving = 0;
                i.still += dt;
            }
            i.last = v;
        }
    }
    // Every watched hurdle has just come to rest at an end of its travel.
    bool freshRest(float within = 0.3f) const {
        for (const Item& i : items)
            if (!i.moved || i.still <= 0 || i.still > within) return false;
        return true;
    }
    bool atTarget(const Item& i) const { return std::fabs(i.last - i.h->targetValue) < 0.01f; }
};

// A slightly wrong course for the fairness runs: PILOT_OFFSET="dx,dy,dz" moves every point
// the pilot steers for by (dx, dz) and every height it holds by dy. Unset, the course is
// the pilot's own.
inline sky::Vec3 courseOffset() {
    static const sky::Vec3 off = [] {
        sky::Vec3 v(0);
        if (const char* s = std::getenv("PILOT_OFFSET")) std::sscanf(s, "%f,%f,%f", &v.x, &v.y, &v.z);
        return v;
    }();
    return off;
}

// The point a slightly wrong pilot steers for: off by the whole offset on the way, less
// as it closes in, as a player who sees the target corrects at the last moment.
inline sky::Vec3 offCourse(sky::Vec3 target, sky::Vec3 craft) {
    const sky::Vec3 o = courseOffset();
    const float d = std::hypot(target.x - craft.x, target.z - craft.z);
    const float k = std::min(1.f, d / 15.f);
    return target + sky::Vec3(o.x * k, 0, o.z * k);
}

// What one flight came to, for the fairness table: with PILOT_REPORT=FILE each flight adds
// a line (level, test, offset, won or lost, seconds from the start to the win, countdown
// left, health at the win, lowest health on the way).
struct FlightLog {
    int level = 0;
    float startedAt = -1, wonAt = -1, leftAtWin = 0, healthAtWin = 0, lowest = 1;
    bool lost = false;
    void tick(sky::Engine& e) {
        const GameManager& gm = GameManager::of(e.world());
        lost = gm.game_over;
        const play* p = gm.playScript;
        if (!p) return;
        if (startedAt < 0 && p->levelStarted) startedAt = e.time().time;
        if (p->UFOfilling && !gm.game_over && !gm.level_completed)
            lowest = std::min(lowest, hud::clipWidth(p->UFOfilling.get()));
        if (wonAt < 0 && gm.level_completed) {
            wonAt = e.time().time;
            if (sky::SceneObject* ui = e.findPath("UICamera"))
                if (auto* h = ui->getBehaviour<HudCamera>()) leftAtWin = h->count;
            if (p->UFOfilling) healthAtWin = hud::clipWidth(p->UFOfilling.get());
        }
    }
    void report() const {
        const char* file = std::getenv("PILOT_REPORT");
        if (!file || level == 0) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const sky::Vec3 o = courseOffset();
        std::ofstream out(file, std::ios::app);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%d\t%s\t%g,%g,%g\t%s\t%.1f\t%.1f\t%.2f\t%.2f\n", level,
                      info ? info->name() : "?", o.x, o.y, o.z,
                      wonAt >= 0 && !lost ? "won" : (lost ? "lost" : "unfinished"),
                      wonAt >= 0 ? wonAt - startedAt : -1.f, leftAtWin, healthAtWin, lowest);
        out << buf;
    }
};

struct Pilot : PlayFixture {
    FlightLog flight;
    HurdleWatch hurdles;
    sky::SceneObject* heli = nullptr;
    Recorder rec;
    bool holdHeight = true;                     // off while a test works the lift itself (landings)
    bool onKeys = false;                        // flies on the keyboard instead of the touch controls
    std::map<std::string, std::string> keyHeld; // by axis: the key the pilot holds for it

    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
    }
    // The won level's screen says how it was won, in so many words.
    void expectWonLine(const std::string& line) {
        sky::SceneObject* sub = obj("UICamera/level_complete_screen/Sub");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->getBehaviour<sky::TextMesh>()->text, line);
        rec.line("expect UICamera/level_complete_screen/Sub TextMesh.text == \"" + line + "\"");
    }
    void begin(int level) {
        flight.level = level;
        engine.prefs().setInt("levelConditions", level);
        if (level != 1) rec.line("pref levelConditions " + std::to_string(level));
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        engine.frame(kFrame);
        engine.frame(kFrame);
        heli = obj("Helicopter");
        ASSERT_NE(heli, nullptr);
        ASSERT_NE(gm().playScript, nullptr);
        rec.line("scene playscreen");
        rec.line("frames 1");
        obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        rec.line("tap UICamera/level_task_screen/StartButton");
        if (!onKeys) {
            obj("Input")->sendMessage("ChangeCotroller"); // the touch controls, which the pilot holds
            rec.line("call Input ChangeCotroller");
        }
        fly(3); // up to the hover height
    }
    void tick() {
        engine.frame(kFrame);
        ++rec.pending;
        hurdles.tick(kFrame);
        flight.tick(engine);
        checkLegs();
        watch();
    }
    // A level's own watch, each frame after the pilot's (the chase levels' hazards).
    virtual void watch() {}
    // The first whole leg and rest of each watched hurdle keep to its timing; the script
    // checks where the leg ended.
    std::map<HurdlesMovement*, int> timed;
    void checkLegs() {
        if (gm().game_over) return; // the hurdles froze where they were
        for (HurdleWatch::Item& i : hurdles.items) {
            int& done = timed[i.h];
            const std::string path = i.h->sceneObject().path();
            // A leg is seen to move from the frame after it starts to the frame it ends.
            if (i.legEnded && !(done & 1)) {
                done |= 1;
                EXPECT_NEAR(i.leg, i.h->time, 2.5f * kFrame) << path << ": a leg of " << i.h->time << " s";
                const char* axis[] = {"x", "y", "z"};
                const std::string field =
                    std::string(i.h->work == HurdlesMovement::WhatToDo::Rotation ? "localRotation."
                                                                                 : "localPosition.") +
                    axis[static_cast<int>(i.h->axis)];
                char buf[160];
                std::snprintf(buf, sizeof buf, "expect %s %s >= %.3f", path.c_str(), field.c_str(),
                              i.last - 0.05f);
                rec.line(buf);
                std::snprintf(buf, sizeof buf, "expect %s %s <= %.3f", path.c_str(), field.c_str(),
                              i.last + 0.05f);
                rec.line(buf);
            }
            if (i.restEnded && !(done & 2)) {
                done |= 2;
                EXPECT_NEAR(i.rest, i.h->delay, 2.5f * kFrame)
                    << path << ": a rest of " << i.h->delay << " s";
            }
        }
    }
    // Hovers where it is until the hurdles near `at` have just come to rest.
    bool waitForRest(sky::Vec3 at, float radius, float limit) {
        hurdles.watch(engine, at, radius);
        for (float t = 0; t < limit; t += kFrame) {
            if (hurdles.items.empty() || hurdles.freshRest()) return true;
            hold("Vertical", 0);
            hold("TurnForce", 0);
            tick();
        }
        return false;
    }
    void fly(float seconds) {
        for (int n = static_cast<int>(seconds / kFrame + 0.5f); n > 0; --n)
            tick();
    }
    void TearDown() override {
        flight.report();
        for (auto& [axis, k] : keyHeld)
            if (!k.empty()) engine.input().setKey(k, false);
        for (const char* a : {"Vertical", "Horizontal", "Shift", "TurnForce"})
            engine.input().setVirtualAxis(a, 0);
    }
    void key(const std::string& k, bool down) {
        engine.input().setKey(k, down);
        rec.line("key \"" + k + "\" " + (down ? "down" : "up"));
    }
    // On the keyboard an axis is a pair of keys: the pilot lets go of one before the other.
    void holdKey(const char* axis, float v) {
        static const std::map<std::string, std::pair<std::string, std::string>> keys = {
            {"Vertical", {"W", "S"}},
            {"TurnForce", {"Q", "E"}},
            {"Shift", {"Space", "C"}},
            {"Horizontal", {"D", "A"}}};
        auto it = keys.find(axis);
        if (it == keys.end()) return;
        const std::string want = v > 0 ? it->second.first : v < 0 ? it->second.second : "";
        std::string& held = keyHeld[axis];
        if (held == want) return;
        if (!held.empty()) key(held, false);
        if (!want.empty()) key(want, true);
        held = want;
    }
    void hold(const char* axis, float v) {
        if (onKeys) {
            holdKey(axis, v);
            return;
        }
        sky::Input& in = engine.input();
        if (!in.virtualAxisRegistered(axis)) in.registerVirtualAxis(axis);
        in.setVirtualAxis(axis, v);
        rec.axis(axis, v);
    }
    // Where `target` lies from the craft, on the flat: ahead and to the right of it (metres),
    // how far, its bearing in degrees (+ = to the right), and how fast the craft turns
    // (degrees a second).
    struct Heading {
        float ahead, right, dist, bearing, yawRate;
    };
    Heading headingTo(sky::Vec3 target) const {
        const sky::Transform& t = heli->transform();
        sky::Vec3 e = target - t.position();
        e.y = 0;
        sky::Vec3 f = t.forward(), r = t.right();
        f.y = r.y = 0;
        f = glm::normalize(f);
        r = glm::normalize(r);
        const float ef = glm::dot(e, f), er = glm::dot(e, r);
        float yawRate = 0;
        if (auto* rb = heli->getBehaviour<sky::Rigidbody>())
            yawRate = rb->angularVelocity().y * sky::math::kRad2Deg;
        return {ef, er, std::hypot(ef, er), std::atan2(er, ef) * sky::math::kRad2Deg, yawRate};
    }
    // One frame of steering towards (x, z) as a player would: turn to face it (letting go
    // early, the craft keeps turning a little), then stick forward; it stops quickly. On
    // the way it keeps at least `cruise` metres up.
    float steer(sky::Vec3 target, float cruise = 30) {
        sky::Transform& t = heli->transform();
        target = offCourse(target, t.position());
        const auto [ef, er, dist, bearing, yawRate] = headingTo(target);
        float turn = 0, fwd = 0;
        const bool aim = dist > 2.5f || std::fabs(er) > 1.5f;
        if (aim && std::fabs(bearing) > 4 && std::fabs(bearing) > std::fabs(yawRate) * 0.6f)
            turn = bearing > 0 ? -1.f : 1.f; // a negative turn axis turns right
        if (std::fabs(bearing) < 25 || dist < 3) {
            if (std::fabs(ef) > 1) fwd = ef > 0 ? 1.f : -1.f;
        }
        hold("TurnForce", turn);
        hold("Vertical", fwd);
        if (holdHeight) {
            // Over the target close enough for the beam; higher on the way over hills.
            const float want = (dist > 25 ? std::max(cruise, target.y + 16) : std::min(34.f, target.y + 12)) +
                               courseOffset().y;
            const float y = t.position().y;
            hold("Shift", y < want - 1 ? 1.f : (y > want + 2 ? -1.f : 0.f));
        }
        tick();
        if (getenv("PILOT_DEBUG") && engine.time().frameCount % 60 == 0)
            std::printf("  pos %.1f %.1f %.1f yaw %.1f ef %.1f er %.1f rate %.1f\n", t.position().x,
                        t.position().y, t.position().z, t.eulerAngles().y, ef, er, yawRate);
        return dist;
    }
    // Flies over (x, z) and stays there until `done`, at most `limit` seconds.
    template <class F> bool hoverOver(sky::Vec3 target, F done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            steer(target);
            if (done()) return true;
        }
        return false;
    }
};

} // namespace skylift::testing
