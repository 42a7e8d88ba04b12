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
            if (std::fabs(v - i.last) > 1e-3f) {
                i.still = 0;
                i.moved = true;
            } else {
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

struct Pilot : PlayFixture {
    HurdleWatch hurdles;
    sky::SceneObject* heli = nullptr;
    Recorder rec;
    bool holdHeight = true; // off while a test works the lift itself (landings)

    void SetUp() override {
        PlayFixture::SetUp();
        engine.prefs().setInt("rateUs", 1);
    }
    void begin(int level) {
        engine.prefs().setInt("levelConditions", level);
        if (level != 1) rec.line("pref levelConditions " + std::to_string(level));
        ASSERT_TRUE(engine.scenes().loadScene("playscreen"));
        engine.frame(kFrame);
        engine.frame(kFrame);
        heli = obj("Helicopter");
        ASSERT_NE(heli, nullptr);
        ASSERT_NE(play::playScript, nullptr);
        rec.line("scene playscreen");
        rec.line("frames 1");
        obj("UICamera/level_task_screen/StartButton")->getBehaviour<sky::Button>()->tap();
        rec.line("tap UICamera/level_task_screen/StartButton");
        obj("Input")->sendMessage("ChangeCotroller"); // the touch controls, which the pilot holds
        rec.line("call Input ChangeCotroller");
        fly(3); // up to the hover height
    }
    void tick() {
        engine.frame(kFrame);
        ++rec.pending;
        hurdles.tick(kFrame);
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
        for (const char* a : {"Vertical", "Horizontal", "Shift", "TurnForce"})
            engine.input().setVirtualAxis(a, 0);
    }
    void hold(const char* axis, float v) {
        sky::Input& in = engine.input();
        if (!in.virtualAxisRegistered(axis)) in.registerVirtualAxis(axis);
        in.setVirtualAxis(axis, v);
        rec.axis(axis, v);
    }
    // One frame of steering towards (x, z) as a player would: turn to face it (letting go
    // early, the craft keeps turning a little), then stick forward; it stops quickly.
    float steer(sky::Vec3 target) {
        sky::Transform& t = heli->transform();
        sky::Vec3 e = target - t.position();
        e.y = 0;
        sky::Vec3 f = t.forward(), r = t.right();
        f.y = r.y = 0;
        f = glm::normalize(f);
        r = glm::normalize(r);
        const float ef = glm::dot(e, f), er = glm::dot(e, r);
        const float dist = std::hypot(ef, er);
        const float bearing = std::atan2(er, ef) * sky::math::kRad2Deg; // + = to the right
        float yawRate = 0;
        if (auto* rb = heli->getBehaviour<sky::Rigidbody>())
            yawRate = rb->angularVelocity().y * sky::math::kRad2Deg;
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
            const float want = dist > 25 ? std::max(30.f, target.y + 16) : std::min(34.f, target.y + 12);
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
