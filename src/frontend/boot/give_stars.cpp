// SPDX-License-Identifier: MIT
#include "frontend/boot/give_stars.h"

#include <cmath>

#include "level_play/hud_camera.h"
#include "level_play/stars.h"
#include "platform/engine.h"
#include "platform/log/log.h"

namespace skylift {

// Runs the award as a sequence: it reads the HUD camera's count once, turns it into a number of
// stars with starsFor and activates that many children in order.
void GiveStars::start() {
    startSequence(award());
}

sky::Sequence GiveStars::award() {
    float count = 0;
    sky::SceneObject* ui = engine().find("UICamera");
    if (HudCamera* hud = ui ? ui->getBehaviour<HudCamera>() : nullptr) {
        count = hud->count;
    } else {
        engine().log().warning("GiveStars: no \"UICamera\" to read the time left from");
    }
    // The fraction is dropped, so 12.9 counts as 12. Without a HUD camera the count stays 0 and
    // starsFor still decides.
    remainSec = static_cast<int>(std::trunc(count));
    x = starsFor(remainSec);
    for (int i = 0; i < x; ++i) {
        // A star with no child to show is skipped but still takes its 0.2 s.
        if (i < transform().childCount()) transform().child(i)->sceneObject().setActive(true);
        co_await sky::seconds(0.2f);
    }
}

SKY_CLASS(GiveStars, r) {}

} // namespace skylift
