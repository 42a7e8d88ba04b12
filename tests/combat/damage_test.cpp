// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <climits>

#include "aircraft/weapons/chain_damage.h"
#include "aircraft/weapons/damage.h"
#include "aircraft/weapons/damage_manager.h"
#include "aircraft/weapons/player_damage_manager.h"
#include "combat_fixture.h"
#include "platform/engine.h"

using namespace Aerokit::Weapons;
using combat_test::CombatTest;

namespace {

// Counts "OnDead" the way any behaviour of a destroyed object hears it.
class DeathListener : public sky::Behaviour {
  public:
    // A count and not a flag, so that a second death message would show.
    int deaths = 0;
    void OnDead() { ++deaths; }
};
// OnDead overrides nothing in the base class, so it is registered by name for messages to find it.
SKY_CLASS(DeathListener, r) {
    r.op("OnDead", &DeathListener::OnDead);
}

// Hits are sent in order and a negative one heals. lastPercent is the fraction from the final
// OnHPChanged call, from 0 to 1.
struct HealthCase {
    const char* what;
    int hp;
    std::vector<int> hits;
    int expectedHP;
    bool dead;
    float lastPercent;
};

class Health : public CombatTest, public testing::WithParamInterface<HealthCase> {};

// Sends the hits as messages within one frame, then checks health, the last reported fraction and
// the number of deaths. Those reads come before the next frame because a killed object is gone
// after it.
TEST_P(Health, DamageClampsBetweenZeroAndFullAndKillsAtZero) {
    const HealthCase c = GetParam();
    auto& o = target("Box", {0, 0, 0}, "Enemy", c.hp);
    auto& listener = o.addBehaviour<DeathListener>();
    auto* dm = o.getBehaviour<DamageManager>();
    std::vector<float> percents;
    dm->OnHPChanged.add(this, [&](float p) { percents.push_back(p); });
    engine.frame(kFrame);
    // Follows the object without keeping it: it turns false once the object is destroyed, where a
    // plain pointer would dangle.
    sky::Ref<sky::SceneObject> ref(&o);
    for (int h : c.hits)
        o.sendMessage("ApplyDamage", h);
    EXPECT_EQ(dm->HP, c.expectedHP) << c.what;
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(percents.empty());
    EXPECT_FLOAT_EQ(percents.back(), c.lastPercent) << c.what;
    EXPECT_EQ(listener.deaths, c.dead ? 1 : 0) << c.what;
    engine.frame(kFrame);
    EXPECT_EQ(static_cast<bool>(ref), !c.dead) << c.what;
}

// The extremes guard the arithmetic: 100 - INT_MIN does not fit in an int, yet that heal must end
// at 100. In the last row 40 - 40 reaches 0, and neither the further hit nor the heal of 40 may
// change the health or add a death.
INSTANTIATE_TEST_SUITE_P(
    Table, Health,
    testing::Values(HealthCase{"a hit", 100, {20}, 80, false, 0.8f},
                    HealthCase{"more than is left", 100, {150}, 0, true, 0.f},
                    HealthCase{"two halves", 100, {50, 50}, 0, true, 0.f},
                    HealthCase{"a heal stops at full", 100, {-10}, 100, false, 1.f},
                    HealthCase{"hit then heal", 100, {30, -10}, 80, false, 0.8f},
                    HealthCase{"the largest hit", 100, {INT_MAX}, 0, true, 0.f},
                    HealthCase{"the largest heal", 100, {INT_MIN}, 100, false, 1.f},
                    HealthCase{"hits after death count for nothing", 40, {40, 40, -40}, 0, true, 0.f}));

// The second hit arrives before a frame has removed the box, which is the moment a second effect
// could appear.
TEST_F(CombatTest, DeathSpawnsItsEffectOnce) {
    ASSERT_NE(engine.templates().define("Boom", {{"name", "Boom"}, {"tag", "Effect"}}), nullptr);
    auto& o = target("Box", {3, 0, 0}, "Enemy", 10);
    o.getBehaviour<DamageManager>()->Effect = "Boom";
    engine.frame(kFrame);
    o.sendMessage("ApplyDamage", 10);
    o.sendMessage("ApplyDamage", 10);
    auto fx = engine.findAllWithTag("Effect");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0]->transform().position(), sky::Vec3(3, 0, 0));
}

// hurts decides two results: the wall drops from 100 to 75 and the projectile is used up, or
// neither happens.
struct HitCase {
    const char* what;
    std::string targetTag;
    bool hurts;
};

class Contact : public CombatTest, public testing::WithParamInterface<HitCase> {};

// A plain projectile hurts what it touches and goes off, except what carries an ignored
// tag or its own tag: those it passes through and stays alive.
TEST_P(Contact, IgnoreTagsAndOwnTagLetTheProjectilePass) {
    const HitCase c = GetParam();
    ASSERT_NE(defineBullet("Bullet",
                           {{"class", "MoverBullet"}, {"fields", {{"Speed", 40}, {"SpeedMax", 40}}}},
                           {{"class", "Damage"}, {"fields", {{"Damage", 25}}}}),
              nullptr);
    auto& wall = target("Wall", {0, 0, 10}, c.targetTag, 100);
    auto& vehicle = engine.createObject("Vehicle");
    auto& l = launcher(vehicle, "Bullet");
    // No spread, so the shot goes straight at the wall.
    l.Spread = 0;
    l.FireRate = 0;
    // The ignore list is set on the launcher while the bullet template has none, so the "Friend"
    // row also shows that the launcher passes its list on to what it fires.
    l.IgnoreTag = {"Friend"};
    engine.frame(kFrame);
    l.Shoot();
    sky::Ref<sky::SceneObject> bullet = engine.findWithTag("Projectile");
    ASSERT_TRUE(bullet);
    // Half a second at speed 40 is 20 units, twice the way to the wall, so a bullet that is let
    // through has had time to pass it.
    run(0.5f);
    EXPECT_EQ(wall.getBehaviour<DamageManager>()->HP, c.hurts ? 75 : 100) << c.what;
    EXPECT_EQ(static_cast<bool>(bullet), !c.hurts) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Contact,
                         testing::Values(HitCase{"an enemy", "Enemy", true},
                                         HitCase{"an untagged wall", "Untagged", true},
                                         HitCase{"an ignored tag", "Friend", false},
                                         HitCase{"the projectile's own tag", "Projectile", false}));

// distance is measured from the charge to the centre of the victim's box, along x.
struct AreaCase {
    float distance;
    std::string tag;
    bool damaged;
};

class Area : public CombatTest, public testing::WithParamInterface<AreaCase> {};

// An explosive charge hurts everything within its radius, target tag or not, except what
// its ignore list spares; beyond the radius nothing.
TEST_P(Area, ExplosionDamagesByDistanceAndSparesIgnoredTags) {
    const AreaCase c = GetParam();
    auto& victim = target("Victim", {c.distance, 0, 0}, c.tag, 100);
    auto& charge = engine.createObject("Charge");
    // Inactive until the fields are filled in, so the charge does not wake with default values.
    charge.setActive(false);
    auto& d = charge.addBehaviour<Damage>();
    d.Explosive = true;
    d.ExplosionRadius = 20;
    // The class is called Damage too, and inside it that name means the class itself, so the
    // inherited field must be reached through DamageBase.
    d.DamageBase::Damage = 40;
    d.IgnoreTag = {"Friend"};
    charge.setActive(true);
    engine.frame(kFrame);
    // Set off by hand, so neither contact nor a timer plays a part; a victim in reach goes from
    // 100 to 60.
    d.Active();
    EXPECT_EQ(victim.getBehaviour<DamageManager>()->HP, c.damaged ? 60 : 100) << c.distance << " " << c.tag;
}

// The boxes reach 1 unit from their centre. At 18.5 the victim lies wholly within the radius of
// 20, and at 24 its near side, at 23, is still outside, so no row depends on how the edge is
// treated.
INSTANTIATE_TEST_SUITE_P(Table, Area,
                         testing::Values(AreaCase{0, "Enemy", true}, AreaCase{12, "Untagged", true},
                                         AreaCase{18.5f, "Enemy", true}, AreaCase{24, "Enemy", false},
                                         AreaCase{60, "Enemy", false}, AreaCase{5, "Friend", false}));

// Two charges with a delay of 1 s start half a second apart. At 1.1 s the first is gone while the
// second has waited 0.6 s; at 1.6 s the second has waited 1.1 s and is gone too.
TEST_F(CombatTest, TimedChargeGoesOffAfterItsDelayEvenWithoutAnOwnerCollider) {
    auto& charge = engine.createObject("Charge");
    charge.setActive(false);
    auto& d = charge.addBehaviour<Damage>();
    d.HitedActive = false;
    d.TimeActive = 1;
    charge.setActive(true);
    run(0.5f); // the clock is not at zero any more when the charge starts below
    auto& late = engine.createObject("Late");
    late.setActive(false);
    auto& d2 = late.addBehaviour<Damage>();
    d2.HitedActive = false;
    d2.TimeActive = 1;
    late.setActive(true);
    sky::Ref<sky::SceneObject> first(&charge), second(&late);
    run(0.6f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second) << "counts from its own start";
    run(0.5f);
    EXPECT_FALSE(second);
}

// Targets at 90, 50, 70, 20 and 30 in scene order: chain objects go to each one nearer
// than every earlier candidate, 90, 50 and 20.
TEST_F(CombatTest, ChainDamageGoesToEverNearerTargets) {
    ASSERT_NE(engine.templates().define("Spark", {{"name", "Spark"}, {"tag", "Spark"}}), nullptr);
    // Created in this order on purpose, because the result depends on the order in which
    // candidates are met: 70 comes after 50 and 30 after 20, so both are passed over.
    for (float d : {90.f, 50.f, 70.f, 20.f, 30.f})
        target("T" + std::to_string(static_cast<int>(d)), {0, 0, d});
    auto& o = engine.createObject("Chain");
    o.setActive(false);
    auto& c = o.addBehaviour<ChainDamage>();
    c.ChainObject = "Spark";
    c.TargetTag = {"Enemy"};
    o.setActive(true);
    engine.frame(kFrame);
    std::vector<float> aimedAt;
    for (sky::SceneObject* s : engine.findAllWithTag("Spark")) {
        sky::Vec3 f = s->transform().forward();
        // The targets lie along +z from the chain object, so the direction is the same for them
        // all and can't tell which was chosen. The number of sparks shows that.
        EXPECT_GT(f.z, 0.99f);
        aimedAt.push_back(0);
    }
    EXPECT_EQ(aimedAt.size(), 3u);
}

// The trigger handler is called directly, which lets the test choose what is touched and how often
// without moving anything.
TEST_F(CombatTest, PlayerLosesGroundDamageOnTouchingTheGround) {
    auto& player = engine.createObject("Player");
    player.setActive(false);
    auto& pdm = player.addBehaviour<PlayerDamageManager>();
    player.addBehaviour<sky::BoxCollider>().isTrigger = true;
    player.setActive(true);
    auto& ground = target("Ground", {0, -5, 0}, "Ground");
    // Differs from the ground in its tag alone, so the unchanged 100 shows that the tag decides.
    auto& rock = target("Rock", {0, -5, 0}, "Untagged");
    sky::Ref<sky::SceneObject> ref(&player);
    engine.frame(kFrame);
    pdm.onTriggerEnter(*rock.getBehaviour<sky::Collider>());
    EXPECT_EQ(pdm.HP, 100);
    pdm.onTriggerEnter(*ground.getBehaviour<sky::Collider>());
    EXPECT_EQ(pdm.HP, 50);
    // The second touch takes the remaining 50; the frame after it lets the destruction take effect
    // before the reference is checked.
    pdm.onTriggerEnter(*ground.getBehaviour<sky::Collider>());
    engine.frame(kFrame);
    EXPECT_FALSE(ref) << "two touches destroy a player of 100";
}

} // namespace
