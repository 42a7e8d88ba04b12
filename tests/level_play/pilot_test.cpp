// Level 1 of the real play scene flown by a scripted pilot through the on-screen controls:
// deliveries in lift mode, a landing on the pad, a crash into the river.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "level_play/play_fixture.h"
#include "platform/input/input.h"
#include "level_play/check_distance.h"
#include "aircraft/weapons/ai/ai_look.h"
#include "platform/ui/button.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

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
        for (auto& l : lines) out << l << "\n";
    }
};

struct Pilot : PlayFixture {
    sky::SceneObject* heli = nullptr;
    Recorder rec;
    bool holdHeight = true;  // off while a test works the lift itself (landings)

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
        obj("Input")->sendMessage("ChangeCotroller");  // the touch controls, which the pilot holds
        rec.line("call Input ChangeCotroller");
        fly(3);  // up to the hover height
    }
    void tick() {
        engine.frame(kFrame);
        ++rec.pending;
    }
    void fly(float seconds) {
        for (int n = static_cast<int>(seconds / kFrame + 0.5f); n > 0; --n) tick();
    }
    void TearDown() override {
        for (const char* a : {"Vertical", "Horizontal", "Shift", "TurnForce"}) engine.input().setVirtualAxis(a, 0);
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
        const float bearing = std::atan2(er, ef) * sky::math::kRad2Deg;  // + = to the right
        float yawRate = 0;
        if (auto* rb = heli->getBehaviour<sky::Rigidbody>()) yawRate = rb->angularVelocity().y * sky::math::kRad2Deg;
        float turn = 0, fwd = 0;
        const bool aim = dist > 2.5f || std::fabs(er) > 1.5f;
        if (aim && std::fabs(bearing) > 4 && std::fabs(bearing) > std::fabs(yawRate) * 0.6f)
            turn = bearing > 0 ? -1.f : 1.f;  // a negative turn axis turns right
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
            std::printf("  pos %.1f %.1f %.1f yaw %.1f ef %.1f er %.1f rate %.1f\n", t.position().x, t.position().y,
                        t.position().z, t.eulerAngles().y, ef, er, yawRate);
        return dist;
    }
    // Flies over (x, z) and stays there until `done`, at most `limit` seconds.
    template <class F>
    bool hoverOver(sky::Vec3 target, F done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            steer(target);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(Pilot, LevelOneIsWonByFourDeliveriesInLiftMode) {
    begin(1);
    p().ParticlesOnOff();  // lift mode on
    rec.line("call play ParticlesOnOff");
    const char* pickUps[] = {"Level1/Men1", "Level1/Men2", "Level1/Animal3", "Level1/Animal4"};
    int delivered = 0;
    for (const char* path : pickUps) {
        sky::SceneObject* o = obj(path);
        ASSERT_NE(o, nullptr) << path;
        sky::Vec3 at = o->transform().position();
        bool captured = hoverOver(at, [&] { return !o->activeSelf(); }, 60);
        if (getenv("PILOT_DEBUG"))
            std::printf("%s at %g %g %g craft %g %g %g yaw %g\n", path, at.x, at.y, at.z, heli->transform().position().x,
                        heli->transform().position().y, heli->transform().position().z,
                        heli->transform().eulerAngles().y);
        ASSERT_TRUE(captured) << path << " not captured; craft at " << heli->transform().position().x << ", "
                              << heli->transform().position().z;
        ++delivered;
        EXPECT_EQ(gm().totalPickUps, 4 - delivered);
    }
    EXPECT_TRUE(gm().level_completed);
    fly(3.2f);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    EXPECT_FALSE(gm().game_over);
    rec.line("expect GameManager totalPickUps == 0");
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager game_over == false");
    rec.line("expect UICamera/level_complete_screen active == true");
    for (const char* path : pickUps) rec.line(std::string("expect ") + path + " activeSelf == false");
    rec.line("expect pref Level == 2");
    rec.save("level_1_deliveries",
             "# Level 1 flown by a scripted pilot on the touch controls: in lift mode it hovers over\n"
             "# each of the four pick-ups until it is drawn up and delivered; the last delivery wins.\n"
             "# Recorded by tests/level_play/pilot_test.cpp (PILOT_RECORD=tests/e2e).\n");
}

TEST_F(Pilot, LevelOneIsWonByLandingOnThePad) {
    begin(1);
    holdHeight = false;
    sky::Vec3 pad = obj("Level1/LandingSpot1")->transform().position();
    ASSERT_TRUE(hoverOver(pad, [&] { return glm::distance(sky::Vec2(heli->transform().position().x, heli->transform().position().z),
                                                          sky::Vec2(pad.x, pad.z)) < 2.0f; },
                          60));
    bool full = false;
    for (float t = 0; t < 20 && !full; t += kFrame) {
        hold("Shift", -1);
        steer(pad);
        full = obj("Landing")->getBehaviour<checkDistance>() && gm().level_completed;
    }
    hold("Shift", 0);
    ASSERT_TRUE(full) << "craft at " << heli->transform().position().y << " over a pad at " << pad.y;
    float shown = 0;
    while (!active("UICamera/level_complete_screen") && shown < 10) {
        tick();
        shown += kFrame;
    }
    EXPECT_GT(shown, 3.5f) << "4 s after the landing was handled";
    EXPECT_FALSE(gm().game_over);
    EXPECT_EQ(gm().totalPickUps, 4) << "won by the landing alone";
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager totalPickUps == 4");
    rec.line("expect UICamera/level_complete_screen active == true");
    rec.line("expect pref Level == 2");
    rec.save("level_1_landing",
             "# Level 1 won by landing: a scripted pilot flies to the marked pad and sinks onto it;\n"
             "# the landing bar fills, the screen fades and the level-complete screen follows.\n"
             "# Recorded by tests/level_play/pilot_test.cpp (PILOT_RECORD=tests/e2e).\n");
}

TEST_F(Pilot, SinkingIntoTheRiverBlowsTheCraftUp) {
    begin(1);
    holdHeight = false;
    sky::Vec3 river(485, 0, 122.5f);
    ASSERT_TRUE(hoverOver(river, [&] { return false; }, 4) || true);
    for (float t = 0; t < 30 && !gm().game_over; t += kFrame) {
        hold("Shift", -1);
        steer(river);
    }
    hold("Shift", 0);
    ASSERT_TRUE(gm().game_over) << "craft at y " << heli->transform().position().y;
    EXPECT_TRUE(logged("crash into \"River"));
    float shown = runUntil([&] { return active("UICamera/game_over_screen_1"); }, 3);
    EXPECT_NEAR(shown, 1.5f, 0.1f);
}

class ThreeLandings : public Pilot, public ::testing::WithParamInterface<int> {};

// Levels 7 and 9: the ledges are landed in turn; the first two hand the controls back,
// the third wins.
TEST_P(ThreeLandings, TheThirdLedgeWinsTheLevel) {
    const int level = GetParam();
    begin(level);
    holdHeight = false;
    for (int spot = 1; spot <= 3; ++spot) {
        std::string path = "Level" + std::to_string(level) + "/LandingSpot" + std::to_string(spot);
        ASSERT_TRUE(active(path)) << "the spot to land on shows";
        sky::Vec3 pad = obj(path)->transform().position();
        auto over = [&] {
            sky::Vec3 h = heli->transform().position();
            return std::hypot(h.x - pad.x, h.z - pad.z) < 2.0f;
        };
        hold("Shift", 1);  // clear the hills on the way
        ASSERT_TRUE(hoverOver(pad, over, 60)) << path;
        checkDistance* bar = obj("Landing")->getBehaviour<checkDistance>();
        bool handled = false;
        for (float t = 0; t < 25 && !handled; t += kFrame) {
            hold("Shift", -1);
            steer(pad);
            handled = bar->once;
        }
        ASSERT_TRUE(handled) << path << ": craft at y " << heli->transform().position().y << ", pad at " << pad.y;
        hold("Shift", 0);
        fly(5.3f);
        if (spot < 3) {
            EXPECT_EQ(p().int_Counter, spot);
            EXPECT_TRUE(active("UICamera/heliUI")) << "the controls come back after a counted landing";
            EXPECT_FALSE(gm().level_completed);
        }
    }
    EXPECT_TRUE(gm().level_completed);
    EXPECT_TRUE(active("UICamera/level_complete_screen"));
    EXPECT_FALSE(gm().game_over);
}

INSTANTIATE_TEST_SUITE_P(Ledges, ThreeLandings, ::testing::Values(7, 9),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

class EveryLevel : public Pilot, public ::testing::WithParamInterface<int> {};

// Every pick-up of every level can be flown to and delivered: none stands in water, in
// a building or out of the beam's reach.
TEST_P(EveryLevel, AllItsPickUpsCanBeDelivered) {
    const int level = GetParam();
    begin(level);
    // Only the placement counts here; level 10's turrets have end-to-end runs of their own.
    for (auto* look : engine.findBehaviours<Aerokit::Weapons::AI::AILook>()) look->sceneObject().setActive(false);
    p().ParticlesOnOff();
    sky::SceneObject* set = obj("Level" + std::to_string(level));
    std::vector<sky::SceneObject*> pickUps;
    for (sky::Transform* c : set->transform().children())
        if (c->sceneObject().compareTag("Men") || c->sceneObject().compareTag("Animal")) pickUps.push_back(&c->sceneObject());
    ASSERT_EQ(static_cast<int>(pickUps.size()), gm().totalPickUps);
    for (sky::SceneObject* o : pickUps) {
        sky::Vec3 at = o->transform().position();
        EXPECT_TRUE(hoverOver(at, [&] { return !o->activeSelf(); }, 60))
            << o->name() << " at " << at.x << ", " << at.y << ", " << at.z << "; craft at "
            << heli->transform().position().x << ", " << heli->transform().position().y << ", "
            << heli->transform().position().z;
        if (gm().game_over) break;
    }
    EXPECT_FALSE(gm().game_over);
    EXPECT_TRUE(gm().level_completed);
}

INSTANTIATE_TEST_SUITE_P(TwoToTen, EveryLevel, ::testing::Range(2, 11),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });
