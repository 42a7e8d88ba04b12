// SPDX-License-Identifier: MIT
// The ring chain of a level: the ring shown next is found by the count of rings passed,
// only the craft counts, and the chain's end, its "pointEnd" ring and its gaps.
#include <string>
#include <vector>

#include "level_play/play_fixture.h"
#include "missions/rings_collect.h"
#include "platform/engine.h"

using namespace skylift;
using namespace skylift::testing;

namespace {

struct Chain {
    const char* name;
    std::vector<int> rings; // positions present in "Level3", in order
    int endRing;            // the position tagged "pointEnd", 0 for none
    int passedBefore;       // GameManager.rings_collected before the hit
    int hit;                // the ring flown through
    const char* by;         // tag of the collider that enters it
    int passedAfter;
    int shown;       // the ring active afterwards besides the untouched ones, 0 for none
    bool hitStays;   // the ring that was hit is still active
    const char* log; // a warning that must appear, "" for none
};

std::ostream& operator<<(std::ostream& os, const Chain& c) {
    return os << c.name;
}

sky::Json ring(int n, const char* tag, bool active) {
    return {{"name", "Ring (" + std::to_string(n) + ")"},
            {"tag", tag},
            {"active", active},
            {"behaviours",
             {{{"class", "rings_collect"}}, {{"class", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}}};
}

struct Rings : PlayFixture, ::testing::WithParamInterface<Chain> {
    void build(const Chain& c) {
        engine.prefs().setInt("rateUs", 1);
        sky::Json scene = playSceneJson();
        for (auto& o : scene["objects"]) {
            if (o["name"] != "Level3") continue;
            for (int n : c.rings)
                o["children"].push_back(ring(n, n == c.endRing ? "pointEnd" : "point", true));
        }
        for (const char* tag : {"Player", "Men", "Untagged"})
            scene["objects"].push_back({{"name", std::string("By") + tag},
                                        {"tag", tag},
                                        {"behaviours", {{{"class", "BoxCollider"}}}}});
        engine.prefs().setInt("levelConditions", 3);
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(scene, "rings.json", err)) << err;
        engine.frame(kFrame);
        startLevel();
        // The scene shows every ring at first here, so the test sees exactly what a hit
        // switches; hide all but the one that is hit and the one a count would pick.
        for (int n : c.rings)
            if (n != c.hit) obj(path(n))->setActive(false);
        gm().rings_collected = c.passedBefore;
    }
    static std::string path(int n) { return "Level3/Ring (" + std::to_string(n) + ")"; }
};

} // namespace

TEST_P(Rings, AHitShowsTheRingTheCountPoints) {
    const Chain& c = GetParam();
    build(c);
    sky::SceneObject* hit = obj(path(c.hit));
    hit->getBehaviour<rings_collect>()->onTriggerEnter(
        *obj(std::string("By") + c.by)->getBehaviour<sky::Collider>());
    EXPECT_EQ(gm().rings_collected, c.passedAfter);
    EXPECT_EQ(active(path(c.hit)), c.hitStays);
    for (int n : c.rings)
        if (n != c.hit) {
            EXPECT_EQ(active(path(n)), n == c.shown) << "Ring (" << n << ")";
        }
    rings_collect* rc = hit->getBehaviour<rings_collect>();
    if (c.shown) {
        EXPECT_EQ(rc->tmpx.get(), obj(path(c.shown)));
    } else {
        EXPECT_FALSE(rc->tmpx);
    }
    if (*c.log) {
        EXPECT_TRUE(logged(c.log)) << c.log;
    } else {
        EXPECT_FALSE(logged("has a gap"));
    }
    EXPECT_FALSE(gm().game_over) << "rings never end a level";
    EXPECT_FALSE(gm().level_completed) << "rings never end a level";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rings,
    ::testing::Values(
        Chain{"FirstRingShowsTheSecond", {1, 2, 3, 4, 5}, 5, 0, 1, "Player", 1, 2, false, ""},
        Chain{"NextIsByCountNotByName", {1, 2, 3, 4, 5}, 5, 2, 1, "Player", 3, 4, false, ""},
        Chain{"ACountBeyondTheNameSkipsAhead", {1, 2, 3, 4, 5, 6}, 0, 4, 2, "Player", 5, 6, false, ""},
        Chain{"APickUpLeavesTheRing", {1, 2, 3}, 3, 0, 1, "Men", 0, 0, true, ""},
        Chain{"AnUntaggedMissileLeavesTheRing", {1, 2, 3}, 3, 0, 1, "Untagged", 0, 0, true, ""},
        Chain{"TheLastPointRingOnlyDisappears", {1, 2, 3, 4}, 0, 3, 4, "Player", 4, 0, false, ""},
        Chain{"PointEndOnlyDisappearsAndDoesNotCount", {1, 2, 3, 4, 5}, 5, 4, 5, "Player", 4, 0, false, ""},
        Chain{"AGapIsNamedInTheLog",
              {1, 2, 4, 5},
              5,
              1,
              2,
              "Player",
              2,
              0,
              false,
              "ring chain \"Level3\" has a gap: no \"Ring (3)\", so \"Ring (4)\" and the rings after it stay "
              "hidden"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(RingsAlone, ARingWithAnotherTagDoesNothing) {
    sky::Engine engine{quietOptions()};
    sky::SceneObject& r = engine.createObject("Ring (1)");
    auto& rc = r.addBehaviour<rings_collect>();
    sky::SceneObject& craft = engine.createObject("Craft");
    craft.setTag("Player");
    auto& col = craft.addBehaviour<sky::BoxCollider>();
    engine.frame(1 / 60.f);
    rc.onTriggerEnter(col);
    EXPECT_TRUE(r.activeSelf());
    EXPECT_EQ(GameManager::of(engine.world()).rings_collected, 0);
}

TEST_F(PlayFixture, TheLevelSetupRestartsTheRingCount) {
    gm().rings_collected = 7;
    load(3);
    EXPECT_EQ(gm().rings_collected, 0);
}
