// SPDX-License-Identifier: MIT
#include "frontend/credits/open_credits.h"

#include "frontend/credits/credits_screen.h"
#include "frontend/open_overlay.h"

namespace skylift {

// Open passes the template name to openOverlay, and is registered so that it can be called by
// name.
void OpenCredits::Open() {
    openOverlay<CreditsScreen>(engine(), "CreditsScreen");
}

SKY_CLASS(OpenCredits, r) {
    r.op("Open", &OpenCredits::Open);
}

} // namespace skylift
