// SPDX-License-Identifier: MIT
#include "frontend/effects/text_effect.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Runs a chain of steps that call each other by registered name: the text grows to 1.3, the end of
// that tween calls Revert() to shrink it to 1, and FalseThis() ends the effect.
void TextEffect::onEnable() {
    engine().tweens().scaleTo(sceneObject(), {{"scale", Vec3(1.3f)},
                                              {"time", 0.5f},
                                              {"delay", 0.8f},
                                              {"islocal", true},
                                              {"easetype", "easeOutElastic"},
                                              {"oncomplete", "Revert"},
                                              {"oncompletetarget", &sceneObject()}});
    // Counted from the enable, so the sound comes 0.2 s into the growth, which starts at 0.8 s.
    invoke("PlaySound", 1.f);
}

void TextEffect::Revert() {
    engine().tweens().scaleTo(
        sceneObject(),
        {{"scale", Vec3(1.f)}, {"time", 0.5f}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
    // Outlasts the 0.5 s shrink, so the scale is back at 1 first.
    invoke("FalseThis", 0.6f);
}

void TextEffect::PlaySound() {
    if (sky::SceneObject* o = engine().find("UpgradeSound"))
        if (auto* src = o->getBehaviour<sky::AudioSource>()) src->play();
}

void TextEffect::FalseThis() {
    // Disables this behaviour only; the object stays active.
    setEnabled(false);
}

SKY_CLASS(TextEffect, r) {
    r.op("Revert", &TextEffect::Revert);
    r.op("PlaySound", &TextEffect::PlaySound);
    r.op("FalseThis", &TextEffect::FalseThis);
}

} // namespace skylift
