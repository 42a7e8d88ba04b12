// SPDX-License-Identifier: MIT
#include "missions/rings_collect.h"

#include <charconv>
#include <string>

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace skylift {

SKY_CLASS(rings_collect, r) {
    r.field("once", &rings_collect::once);
    r.field("tmpx", &rings_collect::tmpx);
}

namespace {

std::string ringName(int n) {
    return "Ring (" + std::to_string(n) + ")";
}

// The chain position in a name "Ring (n)", or 0 when the name is not a ring's.
int ringNumber(const std::string& name) {
    constexpr std::string_view head = "Ring (";
    // The head is 6 characters long, so at least 8 are needed: "Ring (3)" passes and "Ring ()"
    // does not.
    if (name.size() < head.size() + 2 || name.compare(0, head.size(), head) != 0 || name.back() != ')')
        return 0;
    int n = 0;
    const char* first = name.data() + head.size();
    const char* last = name.data() + name.size() - 1;
    auto [end, ec] = std::from_chars(first, last, n);
    // Parsing must stop exactly at the bracket, so "Ring (3a)" gives 0, as does a number too large
    // for int.
    return ec == std::errc() && end == last ? n : 0;
}

} // namespace

void rings_collect::onTriggerEnter(sky::Collider& other) {
    if (!other.sceneObject().compareTag("Player")) return;
    if (sceneObject().compareTag("pointEnd")) {
        sceneObject().setActive(false);
        return;
    }
    if (!sceneObject().compareTag("point")) return;
    GameManager& gm = GameManager::of(world());
    gm.rings_collected = sky::math::addSaturated(gm.rings_collected, 1);
    const int next = sky::math::addSaturated(gm.rings_collected, 1);
    // The level the play scene set up (its chain is "Level" + that number), not the saved key.
    const std::string chainName = "Level" + std::to_string(gm.level());
    sky::SceneObject* chain = engine().find(chainName);
    sky::Transform* found = chain ? chain->transform().find(ringName(next)) : nullptr;
    tmpx = sky::Ref<sky::SceneObject>(found ? &found->sceneObject() : nullptr);
    if (tmpx)
        tmpx->setActive(true);
    else
        reportGap(chain, next);
    sceneObject().setActive(false);
}

// The last "point" ring of a chain legitimately finds no successor; a later ring that
// exists behind a missing one can never be shown, which the level designer must hear of.
void rings_collect::reportGap(const sky::SceneObject* chain, int missing) const {
    if (!chain) {
        engine().log().warning("ring \"" + sceneObject().path() + "\": no active \"Level" +
                               std::to_string(GameManager::of(world()).level()) +
                               "\" holds its chain; no further ring is shown");
        return;
    }
    int after = 0;
    for (const sky::Transform* c : chain->transform().children()) {
        const int n = ringNumber(c->sceneObject().name());
        if (n > missing && (after == 0 || n < after)) after = n;
    }
    if (after)
        engine().log().warning("ring chain \"" + chain->name() + "\" has a gap: no \"" + ringName(missing) +
                               "\", so \"" + ringName(after) + "\" and the rings after it stay hidden");
}

} // namespace skylift
