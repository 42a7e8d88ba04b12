/*
 * Sends the target its message when the key goes down; an empty key or unset target does nothing.
 */
#include "frontend/key_shortcut.h"

#include "platform/engine.h"
#include "platform/input/input.h"

namespace skylift {

void KeyShortcut::update() {
    // getKeyDown reports the press itself, so holding does not repeat.
    if (key.empty() || !target || !engine().input().getKeyDown(key)) return;
    target->sendMessage(operation);
}

SKY_CLASS(KeyShortcut, r) {
    r.field("key", &KeyShortcut::key);
    r.field("target", &KeyShortcut::target);
    r.field("operation", &KeyShortcut::operation);
}

}  // namespace skylift
