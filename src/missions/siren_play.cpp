// SPDX-License-Identifier: MIT
#include "missions/siren_play.h"

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"

namespace skylift {

// Two operations take turns by scheduling each other through invoke, under the names registered
// here, and each switch checks anew whether the level runs before touching a sound.
SKY_CLASS(SirenPlay, r) {
    r.op("SoundFirst", &SirenPlay::SoundFirst);
    r.op("SoundSecond", &SirenPlay::SoundSecond);
}

void SirenPlay::start() {
    SoundFirst();
}

bool SirenPlay::levelRuns() const {
    const GameManager& gm = GameManager::of(world());
    const play* p = GameManager::of(world()).playScript;
    return p && p->levelStarted && !gm.pause && !gm.game_over && !gm.level_completed;
}

void SirenPlay::SoundFirst() {
    if (levelRuns())
        if (auto* one = getBehaviour<sky::AudioSource>()) one->play();
    // Stays outside the check: within it, one switch during a pause would end the siren for good.
    // A full round takes 1.5 + 6 = 7.5 s.
    invoke("SoundSecond", kFirst);
}

void SirenPlay::SoundSecond() {
    if (levelRuns()) {
        if (auto* one = getBehaviour<sky::AudioSource>()) one->stop();
        if (sky::Transform* t = transform().find("Siren2"))
            if (auto* two = t->sceneObject().getBehaviour<sky::AudioSource>()) two->play();
    }
    invoke("SoundFirst", kSecond);
}

} // namespace skylift
