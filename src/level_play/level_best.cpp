// SPDX-License-Identifier: MIT
#include "level_play/level_best.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "level_play/result_line.h"
#include "level_play/run_keeper.h"
#include "platform/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/run_file.h"
#include "platform/ui/translator.h"

namespace skylift {

namespace {

struct Last {
    uint64_t serial = 0;
    std::optional<LevelBest::Win> win;
};
Last& lastOf(const sky::Engine& e) {
    static Last l;
    if (l.serial != e.serial()) l = Last{e.serial(), {}};
    return l;
}

} // namespace

std::string LevelBest::key(int level) {
    return "BestTime" + std::to_string(level);
}

int LevelBest::get(const sky::Prefs& prefs, int level) {
    return std::max(0, prefs.getInt(key(level)));
}

LevelBest::Win LevelBest::record(sky::Engine& e, int level, float timeLeft, const sky::RunFile* run) {
    Win w;
    w.level = level;
    w.timeLeft = std::max(0, static_cast<int>(std::floor(std::isfinite(timeLeft) ? timeLeft : 0.f)));
    w.before = get(e.prefs(), level);
    if (w.isNew()) e.prefs().setInt(key(level), w.timeLeft);
    // The ghost flies the win that set the best; a best won before runs were recorded (or
    // by another version) gets the next win's run until a better one comes.
    if (run && run->level == level && run->won())
        if (w.isNew() || !RunKeeper::best(e, level)) RunKeeper::keepBest(e, *run);
    lastOf(e).win = w;
    return w;
}

std::optional<LevelBest::Win> LevelBest::last(const sky::Engine& e) {
    return lastOf(e).win;
}

void LevelBest::forget(const sky::Engine& e) {
    lastOf(e).win.reset();
}

std::string LevelBest::shortText(const sky::Translator& tr, int best) {
    if (best <= 0) return {};
    // TRANSLATORS: the level's best time left (1:40)
    return tr.fill("Best {}", {ResultLine::clock(static_cast<float>(best))});
}

std::string LevelBest::gainText(const sky::Translator& tr, const Win& w) {
    if (w.before <= 0) return tr.translate("Your best run of this level so far");
    const int gain = w.timeLeft - w.before;
    if (gain == 0) return tr.translate("as much time left as your best");
    const std::string n = std::to_string(std::abs(gain));
    // TRANSLATORS: seconds more on the clock at this win than at the level's best win
    return gain > 0 ? tr.fill("{} s more time left than your best", {n})
                    // TRANSLATORS: seconds less on the clock at this win than at the level's best win
                    : tr.fill("{} s less time left than your best", {n});
}

} // namespace skylift
