// SPDX-License-Identifier: MIT
#include "platform/ui/focus_scope.h"

#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

namespace sky {

// Enters the scope in the Ui's focus when it is enabled and takes it out both on disable and on
// destroy, so that neither path leaves it listed.
void FocusScope::onEnable() {
    world().service<Ui>().focus().addScope(*this);
}
void FocusScope::onDisable() {
    world().service<Ui>().focus().removeScope(*this);
}
void FocusScope::onDestroy() {
    world().service<Ui>().focus().removeScope(*this);
}

SKY_CLASS(FocusScope, r) {
    r.field("priority", &FocusScope::priority);
    r.field("modal", &FocusScope::modal);
    r.field("first", &FocusScope::first);
    r.field("back", &FocusScope::back);
}

} // namespace sky
