// SPDX-License-Identifier: MIT
#include "level_play/result_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/level_best.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

std::string ResultLine::clock(float seconds) {
    const int s = std::max(0, static_cast<int>(std::floor(std::isfinite(seconds) ? seconds : 0.f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

std::string ResultLine::line(const sky::Translator& tr, float timeLeft, float health, int best,
                             bool newBest) {
    const int percent = static_cast<int>(std::lround(std::clamp(health, 0.f, 1.f) * 100));
    // TRANSLATORS: the time left on the clock (1:23), then the health left in per cent
    std::string out = tr.fill("Time left {}   Health {}%", {clock(timeLeft), std::to_string(percent)});
    if (newBest) return out + "   " + tr.translate("New best time!");
    // TRANSLATORS: the level's best time left (1:40)
    if (best > 0) out += "   " + tr.fill("Best {}", {clock(static_cast<float>(best))});
    return out;
}

void ResultLine::onEnable() {
    sky::Engine& e = engine();
    const play* p = GameManager::of(world()).playScript;
    if (!p) return;
    float timeLeft = 0;
    if (sky::SceneObject* ui = e.find("UICamera"))
        if (const auto* hc = ui->getBehaviour<HudCamera>()) timeLeft = std::max(0.f, hc->count);
    const float health = p->UFOfilling ? hud::clipWidth(p->UFOfilling.get()) : 0.f;
    // A win was weighed against the best as it ended (LevelBest::record); a loss, or a
    // replay being watched, shows the best as it stands.
    const GameManager& gm = GameManager::of(world());
    const bool won = gm.level_completed && !gm.game_over;
    const auto w = LevelBest::last(e);
    const bool weighed = won && w && w->level == p->level;
    const int best = weighed ? w->before : LevelBest::get(e.prefs(), p->level);
    // A first win has no best to beat; the line under it already says it is the best so far.
    const bool newBest = weighed && w->isNew() && w->before > 0;
    sky::setObjectText(label ? label.get() : &sceneObject(),
                       line(e.ui().translator(), timeLeft, health, best, newBest));
}

SKY_CLASS(ResultLine, r) {
    r.field("label", &ResultLine::label);
}

} // namespace skylift
