// SPDX-License-Identifier: MIT
#include "ads/privacy_options_button.h"

#include "ads/mob_ads_network.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/ui/text_mesh.h"

using namespace sky;

// Registers the button's fields and its Open operation. A press clears the old notice and asks the
// world's ad service for the consent form; a missing service or an error text leads to tell(), and
// update() counts the notice down and hides it.
SKY_CLASS(PrivacyOptionsButton, r) {
    r.field("notice", &PrivacyOptionsButton::notice);
    r.field("noticeSeconds", &PrivacyOptionsButton::noticeSeconds);
    r.op("Open", &PrivacyOptionsButton::Open);
}

void PrivacyOptionsButton::Open() {
    if (notice) notice->setActive(false);
    MobAdsNetwork* ads = MobAdsNetwork::instance(world());
    if (!ads) {
        engine().log().warning("PrivacyOptionsButton: no ad service, the privacy options cannot be shown");
        tell("The privacy options are not available right now.");
        return;
    }
    // The answer arrives later, when this button may be gone, so the callback tests a Ref instead
    // of relying on `this`.
    Ref<PrivacyOptionsButton> self(this);
    ads->ShowPrivacyOptionsForm([self](std::optional<std::string> error) {
        if (self && error)
            self->tell("The privacy options could not be opened. Check your connection and try again.");
    });
}

void PrivacyOptionsButton::tell(const std::string& text) {
    if (!notice) return;
    if (auto* t = notice->getBehaviour<TextMesh>()) t->setText(text);
    notice->setActive(true);
    noticeLeft_ = noticeSeconds;
}

void PrivacyOptionsButton::update() {
    if (noticeLeft_ <= 0) return;
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    noticeLeft_ -= engine().time().unscaledDeltaTime;
    if (noticeLeft_ <= 0 && notice) notice->setActive(false);
}
