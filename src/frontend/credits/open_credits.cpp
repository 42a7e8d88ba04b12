#include "frontend/credits/open_credits.h"

#include "frontend/credits/credits_screen.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

void OpenCredits::Open() {
    // A double tap must not stack a second screen.
    if (engine().findBehaviour<CreditsScreen>()) return;
    sky::SceneObject* proto = engine().templates().load("CreditsScreen");
    if (!proto) {
        engine().log().error("credits: the credits screen template is missing");
        return;
    }
    engine().instantiate(*proto);
}

SKY_CLASS(OpenCredits, r) {
    r.op("Open", &OpenCredits::Open);
}

} // namespace skylift
