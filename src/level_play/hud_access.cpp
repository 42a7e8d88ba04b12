// SPDX-License-Identifier: MIT
#include "level_play/hud_access.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/clipped_sprite.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"

namespace skylift::hud {

using sky::SceneObject;

// Gives level code small operations on scene objects that tolerate a null object. The component
// helpers look their component up on each call and do nothing, or return a fallback, when it is
// absent. No state is kept between calls, so they need no set-up order. Slides are handed to the
// tween system and finish later; the other helpers act at once on the transform or component.
void slideY(SceneObject* o, float y, float time, float delay, std::string_view oncomplete,
            SceneObject* target) {
    if (!o) return;
    sky::Hash h{{"y", y},
                {"time", time},
                {"delay", delay},
                {"islocal", true},
                {"easetype", std::string("linear")},
                {"looptype", std::string("none")}};
    // The method named here is called on `target`, or on the moved object when none is given. A
    // caller that slides a child panel but has the method on its own object must pass that object,
    // as HudCamera does. Without a name, `target` has no effect.
    if (!oncomplete.empty()) {
        h.set("oncomplete", std::string(oncomplete));
        h.set("oncompletetarget", target ? target : o);
    }
    o->engine().tweens().moveTo(*o, h);
}

// Uses the default delay and no completion call; a name that is not found moves nothing.
void slideY(sky::Engine& e, std::string_view name, float y, float time) {
    if (SceneObject* o = e.find(name)) slideY(o, y, time);
}

void placeY(SceneObject* o, float y) {
    if (!o) return;
    sky::Vec3 p = o->transform().localPosition();
    p.y = y;
    o->transform().setLocalPosition(p);
}

// `missing` covers a null object as well as one without a clipped sprite, so the default of 1
// cannot be told from a full bar.
float clipWidth(const SceneObject* o, float missing) {
    if (!o) return missing;
    auto* c = o->getBehaviour<sky::ClippedSprite>();
    return c ? c->clipWidth() : missing;
}

void setClip(SceneObject* o, float x, float y, float w, float h) {
    if (!o) return;
    if (auto* c = o->getBehaviour<sky::ClippedSprite>()) c->setClipRect(x, y, w, h);
}

void setButtonEnabled(SceneObject* o, bool enabled) {
    if (!o) return;
    if (auto* b = o->getBehaviour<sky::Button>()) b->setEnabled(enabled);
}

// False also means that there is no object or no button on it.
bool buttonEnabled(const SceneObject* o) {
    if (!o) return false;
    auto* b = o->getBehaviour<sky::Button>();
    return b && b->enabled();
}

// The sprite wins over the text when an object has both. setColor looks in the same order, so
// reading a colour, changing it and writing it back reaches the same component.
sky::Color color(const SceneObject* o) {
    if (!o) return {};
    if (auto* s = o->getBehaviour<sky::Sprite>()) return s->color;
    if (auto* t = o->getBehaviour<sky::TextMesh>()) return t->color;
    return {};
}

void setColor(SceneObject* o, sky::Color c) {
    if (!o) return;
    if (auto* s = o->getBehaviour<sky::Sprite>())
        s->setColor(c);
    else if (auto* t = o->getBehaviour<sky::TextMesh>())
        t->setColor(c);
}

void setSprite(SceneObject* o, const std::string& name) {
    if (!o) return;
    if (auto* s = o->getBehaviour<sky::Sprite>()) s->setSprite(name);
}

std::string sprite(const SceneObject* o) {
    if (!o) return {};
    auto* s = o->getBehaviour<sky::Sprite>();
    return s ? s->sprite : std::string();
}

void playSound(SceneObject* o) {
    if (!o) return;
    if (auto* a = o->getBehaviour<sky::AudioSource>()) a->play();
}

void stopSound(SceneObject* o) {
    if (!o) return;
    if (auto* a = o->getBehaviour<sky::AudioSource>()) a->stop();
}

} // namespace skylift::hud
