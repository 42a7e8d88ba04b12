// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "support/engine_options.h"

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/scene/child_lookup.h"

using namespace sky;

namespace {

// Tests that a ChildLookup, which keeps the result of a path search between calls, never answers
// with a stale limb. The tests prime a lookup, change the object tree by renaming, moving,
// destroying or pooling, and ask again, comparing with the expected object or a fresh find. The
// last two drive an Animator, which finds its limbs by name, and judge it by how far the arms have
// turned. Figure supplies the tree, and frames are stepped by hand where pending work must take
// effect.
constexpr float kFrame = 1.f / 60;

// How far a limb is turned from its rest, in degrees.
float turned(const SceneObject& o) {
    // The w of a unit quaternion is the cosine of half the angle, so w = 0.5 gives 2 * 60 = 120
    // degrees. The absolute value is taken because q and -q are the same rotation, and the cap at
    // 1 keeps a rounding excess from making acos return NaN.
    return glm::degrees(2 * std::acos(std::min(1.f, std::fabs(o.transform().localRotation().w))));
}

// A figure: Body/Arm/Hand, and a Spare object outside it.
struct Figure {
    // The engine must stay the first member: the references below are initialised from it in
    // declaration order, and it owns the objects they name.
    Engine engine{testsupport::quietOptions()};
    SceneObject& body = engine.createObject("Body");
    SceneObject& arm = engine.createObject("Arm", &body);
    SceneObject& hand = engine.createObject("Hand", &arm);
    SceneObject& spare = engine.createObject("Spare");
};
// Gives the TEST_F tests the figure's members by name. The table test below builds a plain Figure
// for each row instead, so that one change cannot leak into the next.
struct ChildLookupTest : testing::Test, Figure {};

// Whatever changes below the base, a kept lookup answers what a fresh search answers.
TEST(ChildLookup, AKeptLookupFollowsEveryChangeBelowItsBase) {
    using ChildLookupTest = Figure;
    struct Case {
        const char* what;
        std::function<void(ChildLookupTest&)> change;
        // Runs after the change on the same figure, so it can name an object by the role it has
        // now. Null means the path must no longer resolve.
        std::function<SceneObject*(ChildLookupTest&)> expected;
    };
    const Case cases[] = {
        {"nothing changed", [](ChildLookupTest&) {}, [](ChildLookupTest& t) { return &t.hand; }},
        {"the limb renamed", [](ChildLookupTest& t) { t.hand.setName("Paw"); },
         [](ChildLookupTest&) -> SceneObject* { return nullptr; }},
        {"a middle link renamed", [](ChildLookupTest& t) { t.arm.setName("Wing"); },
         [](ChildLookupTest&) -> SceneObject* { return nullptr; }},
        {"another object renamed to the limb's name",
         [](ChildLookupTest& t) {
             // The old limb gives up the name first, so only the spare can match once it hangs
             // under the arm.
             t.hand.setName("Paw");
             t.spare.setName("Hand");
             t.spare.transform().setParent(&t.arm.transform());
         },
         [](ChildLookupTest& t) { return &t.spare; }},
        {"the limb destroyed (still pending)", [](ChildLookupTest& t) { t.engine.destroy(t.hand); },
         [](ChildLookupTest&) -> SceneObject* { return nullptr; }},
        {"the limb moved out of the figure",
         [](ChildLookupTest& t) { t.hand.transform().setParent(&t.spare.transform()); },
         [](ChildLookupTest&) -> SceneObject* { return nullptr; }},
        {"the limb's parent moved out", [](ChildLookupTest& t) { t.arm.transform().setParent(nullptr); },
         [](ChildLookupTest&) -> SceneObject* { return nullptr; }},
        {"a namesake put first among the siblings",
         [](ChildLookupTest& t) {
             t.spare.setName("Hand");
             t.spare.transform().setParent(&t.arm.transform());
             // Siblings are searched in order and the first match wins, so index 0 puts the spare
             // ahead of the real hand. The next row is the reverse: a later namesake must not
             // displace the limb.
             t.spare.transform().setSiblingIndex(0);
         },
         [](ChildLookupTest& t) { return &t.spare; }},
        {"a namesake made under the arm, after the limb",
         [](ChildLookupTest& t) { t.engine.createObject("Hand", &t.arm); },
         [](ChildLookupTest& t) { return &t.hand; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Figure t;
        ChildLookup look("Arm/Hand");
        // This first call fills the lookup. Without it the change would meet an empty one and the
        // row would prove nothing.
        ASSERT_EQ(look.get(t.body.transform()), &t.hand.transform());
        c.change(t);
        SceneObject* want = c.expected(t);
        Transform* got = look.get(t.body.transform());
        EXPECT_EQ(got, want ? &want->transform() : nullptr);
        EXPECT_EQ(got, t.body.transform().find("Arm/Hand")) << "same as a fresh search";
    }
}

TEST_F(ChildLookupTest, ALimbMissingAtFirstIsFoundOnceItAppears) {
    ChildLookup look("Arm/Thumb");
    EXPECT_EQ(look.get(body.transform()), nullptr);
    // Asked twice so that the second call starts from an earlier miss, which must not be kept for
    // good.
    EXPECT_EQ(look.get(body.transform()), nullptr);
    SceneObject& thumb = engine.createObject("Thumb", &hand);
    EXPECT_EQ(look.get(body.transform()), nullptr) << "under the hand, not the arm";
    // Only the parent changes here; no object is created or renamed, so the move alone has to make
    // the lookup search again.
    thumb.transform().setParent(&arm.transform());
    EXPECT_EQ(look.get(body.transform()), &thumb.transform());
}

TEST_F(ChildLookupTest, ADestroyedLimbIsNeverHandedOutAfterItsMemoryIsGone) {
    ChildLookup look("Arm/Hand");
    ASSERT_EQ(look.get(body.transform()), &hand.transform());
    engine.destroy(hand);
    // Destruction is only pending until a frame runs; after this one the kept pointer must not be
    // followed.
    engine.frame(kFrame);
    EXPECT_EQ(look.get(body.transform()), nullptr);
    // The replacement has the same name and parent, so the path resolves again, but to the new
    // object.
    SceneObject& again = engine.createObject("Hand", &arm);
    EXPECT_EQ(look.get(body.transform()), &again.transform());
}

TEST_F(ChildLookupTest, ALookupAskedFromAnotherBaseSearchesThere) {
    SceneObject& other = engine.createObject("Other");
    SceneObject& otherArm = engine.createObject("Arm", &other);
    SceneObject& otherHand = engine.createObject("Hand", &otherArm);
    ChildLookup look("Arm/Hand");
    EXPECT_EQ(look.get(body.transform()), &hand.transform());
    // Both bases have a valid Arm/Hand, so an answer kept without regard to the base would be
    // wrong here, and again on the way back.
    EXPECT_EQ(look.get(other.transform()), &otherHand.transform());
    EXPECT_EQ(look.get(body.transform()), &hand.transform());
}

// A parked copy of a template comes back with the template's names: a lookup kept on it
// from its first life finds its limb again.
TEST_F(ChildLookupTest, APooledCopyTakenBackIsSearchedAgain) {
    SceneObject& proto = engine.createPrototype("Shell");
    engine.createObject("Fin", &proto);
    SceneObject& first = engine.instantiate(proto);
    ChildLookup look("Fin");
    ASSERT_NE(look.get(first.transform()), nullptr);
    // Renames the limb of the copy, not of the prototype, so the kept lookup now holds a miss that
    // the second life has to overturn.
    first.transform().child(0)->sceneObject().setName("Bent");
    EXPECT_EQ(look.get(first.transform()), nullptr);
    engine.destroy(first);
    engine.frame(kFrame);
    ASSERT_EQ(engine.parkedCopies(), 1);
    SceneObject& second = engine.instantiate(proto);
    // The base has the same address in both lives, so comparing base pointers alone could not tell
    // the lookup that anything changed.
    ASSERT_EQ(&second, &first) << "the parked copy is taken back";
    Transform* fin = look.get(second.transform());
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(fin->sceneObject().name(), "Fin");
}

// The animator keeps its limbs between frames, and still poses the figure's limb of
// that name after the figure is rebuilt.
TEST_F(ChildLookupTest, AnAnimatorPosesTheLimbThatNowHasTheName) {
    SceneObject& man = engine.createObject("Man");
    SceneObject& oldArm = engine.createObject("ArmL", &man);
    auto& anim = man.addBehaviour<Animator>();
    anim.pose = "wave";
    // With the wave pose the left arm goes up only while Pick is set, and ArmL is the one this
    // test watches.
    anim.setBool("Pick", true);
    engine.frame(kFrame);
    EXPECT_GT(turned(oldArm), 100) << "the arm waves";

    oldArm.setName("Stump");
    // Back to the identity rotation, where w is 1 and turned gives exactly 0. Any later posing of
    // the old arm would show as a nonzero angle.
    oldArm.transform().setLocalRotation(Quat(1, 0, 0, 0));
    SceneObject& newArm = engine.createObject("ArmL", &man);
    engine.frame(kFrame);
    EXPECT_EQ(turned(oldArm), 0) << "the renamed limb is left alone";
    EXPECT_GT(turned(newArm), 100) << "the new limb waves";

    // Now no child is called ArmL, so the animator has to run without that limb and must not fall
    // back to the old one.
    engine.destroy(newArm);
    engine.frame(kFrame);
    engine.frame(kFrame); // posing nothing is no fault
    EXPECT_EQ(turned(oldArm), 0);
}

// A waiting figure hails the craft with its right arm while the left hangs; lifted, it
// waves both over its head.
TEST_F(ChildLookupTest, AWaitingFigureHailsWithOneArmAndALiftedOneWavesBoth) {
    SceneObject& man = engine.createObject("Man");
    SceneObject& left = engine.createObject("ArmL", &man);
    SceneObject& right = engine.createObject("ArmR", &man);
    auto& anim = man.addBehaviour<Animator>();
    anim.pose = "wave";
    // Half a second of frames, checked one by one, so a pose that holds only at times would fail.
    // The limit of 15 degrees leaves the hanging arm room for a slight sway.
    for (int i = 0; i < 30; ++i) {
        engine.frame(kFrame);
        EXPECT_LT(turned(left), 15) << "frame " << i;
        EXPECT_GT(turned(right), 100) << "frame " << i;
    }
    anim.setBool("Pick", true);
    // A single frame is enough: the left arm must pass 100 degrees at once, with no slow blend
    // from hanging to waving.
    engine.frame(kFrame);
    EXPECT_GT(turned(left), 100);
    EXPECT_GT(turned(right), 100);
}

} // namespace
