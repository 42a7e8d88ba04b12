/*
 * Registers the scope with the Ui's focus handling when it is enabled, removes it on disable and
 * on destroy, and exposes its fields by name.
 */
#include "platform/ui/focus_scope.h"

#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

namespace sky {

void FocusScope::onEnable() {
    engine().ui().focus().addScope(*this);
}
void FocusScope::onDisable() {
    engine().ui().focus().removeScope(*this);
}
void FocusScope::onDestroy() {
    engine().ui().focus().removeScope(*this);
}

SKY_CLASS(FocusScope, r) {
    r.field("priority", &FocusScope::priority);
    r.field("modal", &FocusScope::modal);
    r.field("first", &FocusScope::first);
    r.field("back", &FocusScope::back);
}

} // namespace sky
