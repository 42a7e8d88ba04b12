// SPDX-License-Identifier: MIT
// The play behaviour's full-screen fades.
#include "level_play/play.h"

#include "level_play/hud_access.h"
#include "platform/engine.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

// Fades the full-screen image in and out with sequences that step its alpha. start_fading runs the
// slow pair, in which fadeOutSlow starts fadeInSlow once the screen is covered; SpeedFading runs
// both halves in one sequence. The steps add up in tranparancy and tranparancy1, which both kinds
// share, so each fade relies on endFade having put them back to 0 and 1.
void play::setFadeAlpha(float a) {
    if (!fadeImg) return;
    sky::Color c = hud::color(fadeImg.get());
    c.a = a;
    hud::setColor(fadeImg.get(), c);
}

void play::endFade() {
    tranparancy = 0;
    tranparancy1 = 1;
    // The counters are reset before this check, so they are ready for the next fade even without
    // an image.
    if (!fadeImg) return;
    hud::setColor(fadeImg.get(), sky::Color(1, 1, 1, 0));
    fadeImg->setActive(false);
}

sky::Sequence play::fadeOutSlow() {
    float alpha = 0;
    do {
        setActive(fadeImg, true);
        co_await sky::seconds(0.07f);
        tranparancy += 0.1f;
        alpha = tranparancy;
        setFadeAlpha(alpha);
    } while (alpha < 1);
    co_await sky::seconds(0.3f);
    startSequence(fadeInSlow());
}

sky::Sequence play::fadeInSlow() {
    float alpha = 1;
    do {
        co_await sky::seconds(0.15f);
        tranparancy1 -= 0.1f;
        alpha = tranparancy1;
        setFadeAlpha(alpha);
    } while (alpha > 0);
    endFade();
}

sky::Sequence play::fadeQuick() {
    float alpha = 0;
    // Nothing waits inside this loop, so the image is opaque at once and only the way back takes
    // time.
    do {
        setActive(fadeImg, true);
        tranparancy += 0.2f;
        alpha = tranparancy;
        setFadeAlpha(alpha);
    } while (alpha < 1);
    co_await sky::seconds(0.15f);
    do {
        co_await sky::seconds(0.06f);
        tranparancy1 -= 0.2f;
        alpha = tranparancy1;
        setFadeAlpha(alpha);
    } while (alpha > 0);
    endFade();
}

void play::start_fading() {
    startSequence(fadeOutSlow());
}

void play::SpeedFading() {
    startSequence(fadeQuick());
}

} // namespace skylift
