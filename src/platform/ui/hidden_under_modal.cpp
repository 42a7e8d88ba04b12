// SPDX-License-Identifier: MIT
#include "platform/ui/hidden_under_modal.h"

#include "platform/scene/world.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

namespace sky {

// Each late update looks at the focus scope and switches the direct children to match, leaving the
// object itself alone.
SKY_CLASS(HiddenUnderModal, r) {}

void HiddenUnderModal::lateUpdate() {
    const FocusScope* scope = world().service<Ui>().focus().scope();
    // No scope counts as nothing modal, so the children show.
    const bool show = !scope || !scope->modal;
    for (Transform* c : transform().children())
        if (c->sceneObject().activeSelf() != show) c->sceneObject().setActive(show);
}

} // namespace sky
