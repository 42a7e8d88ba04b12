// SPDX-License-Identifier: MIT
#pragma once
// The few things the level code does to HUD objects (slides, clipped bars, buttons,
// fade images, sprites; their captions are sky::setObjectText's), in one place so the behaviours read like
// their rules.
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/engine.h"
#include "platform/scene/scene_object.h"

namespace sky {
class Engine;
}

namespace skylift::hud {

// Move tween of the local y position only: linear, no loop, local coordinates.
void slideY(sky::SceneObject* o, float y, float time, float delay = 0, std::string_view oncomplete = {},
            sky::SceneObject* target = nullptr);
void slideY(sky::Engine& e, std::string_view name, float y, float time); // found by name (active objects)
// Puts the object's local y at once, keeping x and z.
void placeY(sky::SceneObject* o, float y);

// Width of the clip rectangle of the clipped sprite on `o` (0..1); `missing` when none.
float clipWidth(const sky::SceneObject* o, float missing = 1.f);
void setClip(sky::SceneObject* o, float x, float y, float w, float h);

// The button component on `o`: a disabled one ignores taps.
void setButtonEnabled(sky::SceneObject* o, bool enabled);
bool buttonEnabled(const sky::SceneObject* o);

// The colour of the image or sprite on `o`.
sky::Color color(const sky::SceneObject* o);
void setColor(sky::SceneObject* o, sky::Color c);

// Shows the sprite named `sprite` on the sprite of `o`.
void setSprite(sky::SceneObject* o, const std::string& sprite);
std::string sprite(const sky::SceneObject* o);

void playSound(sky::SceneObject* o);
void stopSound(sky::SceneObject* o);

} // namespace skylift::hud
