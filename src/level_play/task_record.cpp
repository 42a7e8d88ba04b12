// SPDX-License-Identifier: MIT
#include "level_play/task_record.h"

#include <string>

#include "level_play/game_manager.h"
#include "level_play/level_best.h"
#include "level_play/play.h"
#include "level_play/result_line.h"
#include "level_play/stars.h"
#include "platform/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

// Writes the record once for each change of level number: it reads the best time, turns it into
// stars and fills the text line. shownFor_ is set first and holds off further work, so a best time
// that changes while the level stays the same isn't picked up. Level numbers of 0 or less are
// passed over.
void TaskRecord::update() {
    const play* p = GameManager::of(world()).playScript;
    if (!p || p->level == shownFor_ || p->level <= 0) return;
    shownFor_ = p->level;
    const int best = LevelBest::get(engine().prefs(), p->level);
    // A best of 0 stands for no win, which lights no star and selects the `never` text.
    const int earned = best > 0 ? starsFor(best) : 0;
    // With two stars earned, entries 0 and 1 are switched on and the others off.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->setActive(static_cast<int>(i) < earned);
    // TRANSLATORS: the most time ever left on the clock at a win of this level (1:35)
    sky::setObjectText(
        line.get(), best > 0 ? engine().ui().translator().fill("Best time left {}",
                                                               {ResultLine::clock(static_cast<float>(best))})
                             : never);
}

SKY_CLASS(TaskRecord, r) {
    r.field("line", &TaskRecord::line);
    r.field("stars", &TaskRecord::stars);
    r.field("never", &TaskRecord::never);
}

} // namespace skylift
