// SPDX-License-Identifier: MIT
#include "level_play/craft_damage.h"

#include <algorithm>
#include <cstdint>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace skylift {

void CraftDamage::start() {
    PlayerDamageManager::start();
    if (const play* p = GameManager::of(world()).playScript; !bar && p) bar = p->UFOfilling;
}

void CraftDamage::ApplyDamage(int damage) {
    GameManager& gm = GameManager::of(world());
    play* p = GameManager::of(world()).playScript;
    // Hits count only while the level runs: not on the task screen, not after its end.
    if (!p || !p->levelStarted || gm.game_over || gm.level_completed || !bar || _fullHP <= 0) return;
    sky::Engine& e = engine();
    if (!HitSound.empty()) {
        const std::string& clip =
            HitSound[static_cast<size_t>(e.randomRange(0, static_cast<int>(HitSound.size())))];
        e.audio().playClipAtPoint(clip, transform().position());
    }
    // The bar is the health; it may have been refilled by the reward since the last hit.
    const float width = hud::clipWidth(bar.get());
    int64_t hp =
        static_cast<int64_t>(width * static_cast<float>(_fullHP) + 0.5f) - static_cast<int64_t>(damage);
    HP = static_cast<int>(std::clamp<int64_t>(hp, 0, _fullHP));
    hud::setClip(bar.get(), 0, 0, static_cast<float>(HP) / static_cast<float>(_fullHP), 1);
    OnHPChanged(GetHPPercentValue());
}

void CraftDamage::update() {
    if (!bar || _fullHP <= 0) return;
    const int hp = std::clamp(
        static_cast<int>(hud::clipWidth(bar.get()) * static_cast<float>(_fullHP) + 0.5f), 0, _fullHP);
    if (hp == HP) return;
    HP = hp;
    OnHPChanged(GetHPPercentValue());
}

SKY_CLASS(CraftDamage, r) {
    r.base<Aerokit::Weapons::PlayerDamageManager>();
    r.field("bar", &CraftDamage::bar);
}

} // namespace skylift
