// SPDX-License-Identifier: MIT
#include "aircraft/weapons/damage_manager.h"

#include <algorithm>
#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace Aerokit::Weapons {

float DamageManager::GetHPPercentValue() const {
    return _fullHP > 0 ? static_cast<float>(HP) / static_cast<float>(_fullHP) : 0.f;
}

void DamageManager::ApplyDamage(int damage) {
    // Once dead the object only waits for the end of the frame: several colliders of it
    // caught in one blast must not kill it twice.
    if (HP < 0 || sceneObject().destroyed()) return;
    sky::Engine& e = engine();
    if (!HitSound.empty()) {
        const std::string& clip =
            HitSound[static_cast<size_t>(e.randomRange(0, static_cast<int>(HitSound.size())))];
        e.audio().playClipAtPoint(clip, transform().position());
    }
    // In 64 bits, so that neither a huge hit nor a huge heal can wrap around.
    int64_t hp = static_cast<int64_t>(HP) - static_cast<int64_t>(damage);
    HP = static_cast<int>(std::clamp<int64_t>(hp, 0, std::max(0, _fullHP)));
    OnHPChanged(GetHPPercentValue());
    if (HP == 0) Dead();
}

void DamageManager::Dead() {
    sky::Engine& e = engine();
    if (!Effect.empty()) {
        if (sky::SceneObject* proto = e.templates().load(Effect))
            e.instantiate(*proto, transform().position(), transform().rotation());
        Effect.clear();
    }
    e.destroy(sceneObject());
    sceneObject().sendMessage("OnDead");
}

SKY_CLASS_NAMED(DamageManager, "DamageManager", r) {
    using D = DamageManager;
    r.field("HitSound", &D::HitSound);
    r.field("Effect", &D::Effect);
    r.field("HP", &D::HP);
    r.field("_fullHP", &D::_fullHP);
    r.op("ApplyDamage", &D::ApplyDamage);
    r.op("Dead", &D::Dead);
}

} // namespace Aerokit::Weapons
