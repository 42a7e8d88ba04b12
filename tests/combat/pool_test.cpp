// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "aircraft/weapons/ai/ai_look.h"
#include "aircraft/weapons/damage_manager.h"
#include "combat_fixture.h"
#include "platform/engine.h"
#include "support/allocation_counter.h"

using namespace Aerokit::Weapons;
using combat_test::CombatTest;

namespace {

// Builds a small battle and checks that finished rounds are reused instead of created anew. The
// fixture defines the bullet, then a wall as the target, then six turrets that fire at it, and the
// first test compares engine counters taken around a stretch of steady fire. The second test needs
// no guns: it destroys one copy by hand, takes it back and checks that nothing of its first life
// shows.
struct FirefightTest : CombatTest {
    std::vector<WeaponLauncher*> guns;
    void SetUp() override {
        ASSERT_NE(defineBullet("Round",
                               {{"class", "MoverBullet"},
                                {"fields", {{"Speed", 60}, {"SpeedMax", 60}, {"Lifetime", 1}}}},
                               {{"class", "Damage"}, {"fields", {{"Damage", 1}}}}),
                  nullptr);
        // At Damage 1 a round, the wall's 1000000 points outlast the test, so the turrets keep a
        // target.
        target("Wall", {0, 0, 40}, "Enemy", 1000000);
        for (int i = 0; i < 6; ++i) {
            auto& t = engine.createObject("Turret" + std::to_string(i));
            // The turret stays inactive while its behaviours are added and set, so none of them
            // runs half configured.
            t.setActive(false);
            t.transform().setPosition({static_cast<float>(i - 3) * 3, 0, 0});
            auto& look = t.addBehaviour<AI::AILook>();
            look.TargetTag = {"Enemy"};
            t.addBehaviour<WeaponController>();
            auto& l = launcher(t, "Round");
            l.FireRate = 0.02f;
            l.InfinityAmmo = true;
            l.Spread = 2;
            guns.push_back(&l);
            t.setActive(true);
        }
    }
};

// Rounds go back to the pool when they hit or time out, and the next shots take them
// again: once the pool holds what a firefight needs, its frames allocate nothing.
TEST_F(FirefightTest, SteadyFirefightReusesRoundsAndAllocatesNothing) {
    // Warm-up: with a Lifetime of 1, the first rounds are back well before the counters are read,
    // so the pool's growth stays outside the measured stretch.
    run(3);
    const int reusedBefore = engine.reusedCopies();
    const long before = testsupport::gAllocations.load();
    run(2);
    // Taken before the checks below, whose own lists and strings would otherwise be counted.
    const long allocations = testsupport::gAllocations.load() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(engine.reusedCopies() - reusedBefore, 100) << "rounds come back from the pool";
    EXPECT_LT(engine.findAllWithTag("Projectile").size(), 200u);
    EXPECT_LT(engine.find("Wall")->getBehaviour<DamageManager>()->HP, 1000000);
}

TEST_F(CombatTest, AReusedCopyIsANewObjectToOldHandles) {
    ASSERT_NE(defineBullet("Round"), nullptr);
    sky::SceneObject* proto = engine.templates().load("Round");
    sky::SceneObject& first = engine.instantiate(*proto, {1, 2, 3}, sky::Quat(1, 0, 0, 0));
    sky::Ref<sky::SceneObject> old(&first);
    // Changes the copy so that the later check for scale 1 can tell a reset from a value left
    // over.
    first.transform().setLocalScale(sky::Vec3(5));
    engine.destroy(first);
    engine.frame(kFrame);
    EXPECT_FALSE(old) << "a handle to the destroyed copy reads as absent";
    EXPECT_EQ(engine.parkedCopies(), 1);
    sky::SceneObject& second = engine.instantiate(*proto, {4, 5, 6}, sky::Quat(1, 0, 0, 0));
    // The same address is the point of the test: a raw pointer could not tell the two lives apart,
    // but the handle must.
    EXPECT_EQ(&second, &first) << "the parked copy is taken back";
    EXPECT_FALSE(old) << "and the old handle stays absent";
    EXPECT_EQ(second.transform().position(), sky::Vec3(4, 5, 6));
    EXPECT_EQ(second.transform().localScale(), sky::Vec3(1)) << "reset from the template";
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_EQ(engine.findWithTag("Projectile"), &second);
}

} // namespace
