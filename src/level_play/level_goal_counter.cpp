// SPDX-License-Identifier: MIT
#include "level_play/level_goal_counter.h"

#include <algorithm>
#include <string>

#include "level_play/craft_combat.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/landing_phase.h"
#include "level_play/level_table.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"
#include "platform/ui/sprite.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

namespace {
// The rings of a level's set, wherever they hang in it.
int ringsIn(const sky::Transform& t) {
    int n = 0;
    for (const sky::Transform* c : t.children()) {
        const sky::SceneObject& o = c->sceneObject();
        // An object with either tag adds one, and its children are searched whether or not it is a
        // ring itself, so grouping rings under other objects does not change the total.
        n += (o.compareTag("point") || o.compareTag("pointEnd")) + ringsIn(*c);
    }
    return n;
}
} // namespace

// Works from the parts and totals that update stored for the level, so it returns -1 until update
// has seen one. When a row has several of these bits, only the first in the order rings, ledges,
// turrets is reported.
int LevelGoalCounter::count() const {
    const play* p = GameManager::of(world()).playScript;
    if (part_ & level_hud::Rings) return std::max(0, ringTotal_ - GameManager::of(world()).rings_collected);
    if (part_ & level_hud::Ledges) {
        const LandingPhase* l = landings_.get();
        const int spots = l ? static_cast<int>(l->spots.size()) : 0;
        // Three spots with a counter of 1 leave 2; the floor of 0 holds if the counter passes the
        // last spot.
        return std::max(0, spots - (p ? p->int_Counter : 0));
    }
    if (part_ & level_hud::Turrets) return combat ? combat->turretsLeft : 0;
    return -1;
}

void LevelGoalCounter::update() {
    const play* p = GameManager::of(world()).playScript;
    if (!p) return;
    // The walk through the level's set runs only when the level number changes. The ring total is
    // therefore fixed from then on, and count subtracts the collected rings from it.
    if (p->level != level_) {
        // The level is known once the play behaviour has set it up.
        level_ = p->level;
        const auto row = levelRow(level_);
        part_ = row ? row->hud & (level_hud::Rings | level_hud::Ledges | level_hud::Turrets) : 0u;
        // Levels count from 1 and the list from 0, so level 3 uses entry 2. A missing entry leaves
        // no set, hence no rings and no landing spots.
        const size_t i = static_cast<size_t>(std::max(0, level_ - 1));
        sky::SceneObject* set = i < p->levels_hurdles.size() ? p->levels_hurdles[i].get() : nullptr;
        ringTotal_ = set ? ringsIn(set->transform()) : 0;
        landings_ = sky::Ref<LandingPhase>(set ? set->getBehaviour<LandingPhase>() : nullptr);
        if (sky::SceneObject* i = icon.get())
            if (auto* s = i->getBehaviour<sky::Sprite>())
                s->sprite = (part_ & level_hud::Rings)    ? "ring"
                            : (part_ & level_hud::Ledges) ? "pad_marker"
                                                          : "turret";
        // Differs from the -1 that count gives for no task, so the comparison below cannot mistake
        // a new level for one already written.
        left = -2; // written below
    }
    // Shown with the flight controls only (not over the task, pause or end screens).
    const bool shown = part_ != 0 && (!flying || flying->activeInHierarchy());
    // Without a `flying` object the panel shows whenever the level has a part to count.
    if (panel && panel->activeSelf() != shown) panel->setActive(shown);
    const int n = count();
    const sky::Translator& tr = engine().ui().translator();
    // The label holds a translated phrase, so a language change must rewrite it even when the
    // number is the same.
    if (n == left && tr.generation() == generation_) return;
    left = n;
    generation_ = tr.generation();
    // `left` and `generation_` are already stored, so a level without a task returns at the check
    // above from the next frame on.
    if (n < 0) return;
    // TRANSLATORS: how many of the level's rings, landings or turrets are still to go
    sky::setObjectText(label ? label.get() : &sceneObject(), tr.fill("{} left", {std::to_string(n)}));
}

SKY_CLASS(LevelGoalCounter, r) {
    r.field("panel", &LevelGoalCounter::panel);
    r.field("label", &LevelGoalCounter::label);
    r.field("icon", &LevelGoalCounter::icon);
    r.field("combat", &LevelGoalCounter::combat);
    r.field("flying", &LevelGoalCounter::flying);
    r.field("left", &LevelGoalCounter::left);
}

} // namespace skylift
