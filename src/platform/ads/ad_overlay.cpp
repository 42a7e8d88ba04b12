// SPDX-License-Identifier: MIT
// What the simulated networks draw over the game: banners, full-screen ads, the consent form.
#include "platform/ads/ads_simulation.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/engine_options.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace sky {

// ---- drawing ----------------------------------------------------------------------------

UiRect AdsSimulation::bannerRect(const nova::BannerView& b) const {
    Ui& ui = uses_.ui;
    Vec2 scr = ui.screenSize();
    float k = ui.screenScale();
    nova::AdSize sz = b.size();
    // Ad sizes are in unscaled units, so a 320x50 banner at scale 2 is 640 by 100 on screen; on a
    // screen 1280 wide it is centred at cx = 320. A full-width banner takes the screen's width as
    // it is, which makes cx and right 0.
    float w = sz.fullWidth ? scr.x : sz.width * k;
    float h = sz.height * k;
    float cx = (scr.x - w) * 0.5f, right = scr.x - w, bottom = scr.y - h;
    switch (b.position()) {
    case nova::AdPosition::Top:
        return {cx, 0, w, h};
    case nova::AdPosition::Bottom:
        return {cx, bottom, w, h};
    case nova::AdPosition::TopLeft:
        return {0, 0, w, h};
    case nova::AdPosition::TopRight:
        return {right, 0, w, h};
    case nova::AdPosition::BottomLeft:
        return {0, bottom, w, h};
    case nova::AdPosition::BottomRight:
        return {right, bottom, w, h};
    case nova::AdPosition::Center:
        return {cx, (scr.y - h) * 0.5f, w, h};
    }
    // A position that matches no case goes to the top centre.
    return {cx, 0, w, h};
}

namespace {
const Color kInk(0.1f, 0.11f, 0.14f, 1), kPaper(0.97f, 0.97f, 0.95f, 1), kAccent(0.98f, 0.62f, 0.1f, 1);
const Color kButton(0.16f, 0.45f, 0.85f, 1), kWhite(1, 1, 1, 1), kDim(0, 0, 0, 0.72f);
} // namespace

void AdsSimulation::drawBanners() {
    Ui& ui = uses_.ui;
    float k = ui.screenScale();
    for (auto& w : banners_) {
        auto b = w.lock();
        // The list does not keep banners alive: one whose owner has let go locks to null and is
        // passed over, as a hidden one is.
        if (!b || !b->isVisible()) continue;
        UiRect r = bannerRect(*b);
        ui.overlayBlock(r);
        ui.overlayRect(r, kAccent);
        // Inset by 2 on each side, hence 4 off width and height, so the accent colour drawn before
        // it stays visible as a frame.
        UiRect in{r.x + 2 * k, r.y + 2 * k, r.w - 4 * k, r.h - 4 * k};
        ui.overlayRect(in, kPaper);
        ui.overlayRect({in.x, in.y, 34 * k, 16 * k}, kAccent);
        ui.overlayLabel({in.x, in.y, 34 * k, 16 * k}, "Ad", 11 * k, kWhite, true);
        // Compares the unscaled height, so the layout does not change with the screen scale: a
        // 300x250 banner gets the picture, a 320x50 one the two short lines.
        bool big = b->size().height >= 200;
        std::string size = b->size().fullWidth
                               ? "smart banner"
                               : std::to_string(b->size().width) + "x" + std::to_string(b->size().height);
        if (big) {
            ui.overlayRect({in.x + in.w * 0.1f, in.y + 28 * k, in.w * 0.8f, in.h * 0.45f},
                           Color(0.3f, 0.55f, 0.8f, 1));
            ui.overlayLabel({in.x, in.y + 28 * k, in.w, in.h * 0.45f}, "Skyhook Cargo", 22 * k, kWhite, true);
            ui.overlayLabel({in.x, in.y + in.h * 0.62f, in.w, 24 * k}, "Haul it higher. Free to play.",
                            14 * k, kInk);
            ui.overlayLabel({in.x, in.y + in.h * 0.78f, in.w, 20 * k}, "Test ad - " + size, 12 * k,
                            Color(0.45f, 0.45f, 0.5f, 1));
        } else {
            ui.overlayLabel({in.x + 36 * k, in.y, in.w - 36 * k, in.h * 0.6f},
                            "Skyhook Cargo - haul it higher", 15 * k, kInk, true);
            ui.overlayLabel({in.x + 36 * k, in.y + in.h * 0.55f, in.w - 36 * k, in.h * 0.45f},
                            "Test ad - " + size, 11 * k, Color(0.45f, 0.45f, 0.5f, 1));
        }
    }
}

// Draws the screen and handles its input in one pass: the buttons and keys read here call
// answerConsent, clickAd and closeAd directly. The consent form has its own branch and returns
// before the ad layout.
void AdsSimulation::drawScreen() {
    if (!screen_) return;
    Ui& ui = uses_.ui;
    Vec2 scr = ui.screenSize();
    float k = ui.screenScale();
    UiRect all{0, 0, scr.x, scr.y};
    ui.overlayBlock(all);
    Screen& s = *screen_;

    if (s.kind == AdScreen::ConsentForm) {
        ui.overlayRect(all, kDim);
        // Leaves at least 20 units free on each side: at scale 1 a screen 600 wide gives a panel
        // of 560 instead of 720.
        float w = std::min(720 * k, scr.x - 40 * k), h = 420 * k;
        UiRect p{(scr.x - w) * 0.5f, (scr.y - h) * 0.5f, w, h};
        ui.overlayRect(p, kPaper);
        ui.overlayLabel({p.x, p.y + 24 * k, p.w, 40 * k}, "Skylift values your privacy", 28 * k, kInk, true);
        const char* lines[] = {"Skylift shows ads from its ad partners to stay free.",
                               "With your consent they may use data from this device",
                               "to choose ads for you and to measure them.",
                               "If you do not consent you still get ads, chosen without your data.",
                               "You can change your choice later in the privacy options."};
        float y = p.y + 84 * k;
        for (const char* l : lines) {
            ui.overlayLabel({p.x + 24 * k, y, p.w - 48 * k, 30 * k}, l, 17 * k, kInk);
            y += 32 * k;
        }
        // The 72 units are three gaps of 24: left, between and right. A 720 panel gives two
        // buttons of 324; the second starts at 48 + 324 = 372 and ends at 696.
        float bw = (p.w - 72 * k) * 0.5f, bh = 64 * k, by = p.y + p.h - bh - 28 * k;
        UiRect yes{p.x + 24 * k, by, bw, bh}, no{p.x + 48 * k + bw, by, bw, bh};
        // Keys and gamepads move a focus that starts on neither answer.
        Input& in = uses_.input;
        float stick = in.getAxisRaw("Horizontal");
        // The stick counts only in the frame it crosses half way: going from -0.2 to -0.8 moves
        // the focus, holding -0.8 does not. Focus 1 is the consent answer, 2 the refusal.
        if (in.getKeyDown("Left") || (stick < -0.5f && lastAxis_ >= -0.5f)) formFocus_ = 1;
        if (in.getKeyDown("Right") || (stick > 0.5f && lastAxis_ <= 0.5f)) formFocus_ = 2;
        if (in.getKeyDown("Tab")) formFocus_ = formFocus_ == 1 ? 2 : 1;
        // Stored after both tests, since they compare this frame's stick with the previous
        // frame's.
        lastAxis_ = stick;
        if (formFocus_ != 0) {
            UiRect f = formFocus_ == 1 ? yes : no;
            // Drawn before the buttons, so the focused one covers the middle and a rim of 4 units
            // is left around it.
            ui.overlayRect({f.x - 4 * k, f.y - 4 * k, f.w + 8 * k, f.h + 8 * k}, kInk);
        }
        // Both answers look alike: neither is pushed on the player.
        bool agree = ui.overlayButton(yes, "Consent", kButton, kWhite);
        bool decline = ui.overlayButton(no, "Do not consent", kButton, kWhite);
        // The conditional picks one of the two flags and sets it, as a click would. With no focus
        // yet, Submit answers nothing, so a stray key press cannot settle consent.
        if (formFocus_ != 0 && in.getButtonDown("Submit")) (formFocus_ == 1 ? agree : decline) = true;
        if (agree)
            answerConsent(true);
        else if (decline)
            answerConsent(false);
        return;
    }

    // The two flags overlap: a VexaRewarded screen is both video and rewarded. Interstitial and
    // AppOpen are neither and share the plain layout and status text.
    bool video = s.kind == AdScreen::VexaInterstitial || s.kind == AdScreen::VexaRewarded;
    bool rewarded = s.kind == AdScreen::Rewarded || s.kind == AdScreen::VexaRewarded;
    // Opaque, so the game is fully hidden, whereas the form's kDim lets it show through darkened.
    ui.overlayRect(all, video ? Color(0.05f, 0.05f, 0.07f, 1) : Color(0.12f, 0.2f, 0.32f, 1));
    UiRect art{scr.x * 0.15f, scr.y * 0.14f, scr.x * 0.7f, scr.y * 0.5f};
    ui.overlayRect(art, video ? Color(0.2f, 0.35f, 0.25f, 1) : Color(0.3f, 0.55f, 0.8f, 1));
    ui.overlayRect({art.x, art.y + art.h * 0.7f, art.w, art.h * 0.3f}, Color(0.25f, 0.45f, 0.2f, 1));
    ui.overlayLabel({art.x, art.y + art.h * 0.2f, art.w, 70 * k}, video ? "Harbour Hero" : "Skyhook Cargo",
                    54 * k, kWhite, true);
    ui.overlayLabel({art.x, art.y + art.h * 0.2f + 74 * k, art.w, 34 * k},
                    video ? "Rescue boats in the storm - play free" : "Haul it higher. Free to play.", 24 * k,
                    kWhite);
    ui.overlayRect({0, 0, 110 * k, 30 * k}, kAccent);
    ui.overlayLabel({0, 0, 110 * k, 30 * k}, video ? "VexaAds" : "Test Ad", 16 * k, kWhite, true);
    if (video && vexaTestMode_)
        ui.overlayLabel({110 * k, 0, 120 * k, 30 * k}, "test mode", 14 * k, Color(1, 1, 1, 0.7f));

    std::string status;
    if (rewarded) {
        float length = s.kind == AdScreen::Rewarded ? config.rewardedSeconds : config.videoSeconds;
        // Rounds up, so the count reaches 0 only at the end. The 0.01 absorbs frame time error:
        // with a length of 5 and a time of 1.9999, the 3.0001 left would otherwise read as 4 s
        // instead of 3.
        int left = static_cast<int>(std::ceil(std::max(0.f, length - s.time - 0.01f)));
        status =
            s.earned ? "Reward earned - you can close the ad" : "Reward in " + std::to_string(left) + " s";
    } else if (video) {
        // Only unrewarded videos get here, as the rewarded branch is tested first.
        int left = static_cast<int>(std::ceil(std::max(0.f, config.videoSeconds - s.time - 0.01f)));
        status = s.earned ? "Video finished" : "Video ends in " + std::to_string(left) + " s";
    } else {
        status = "Interstitial test ad";
    }
    ui.overlayLabel({0, scr.y * 0.7f, scr.x, 40 * k}, status, 26 * k, kWhite, true);
    // The advertiser's button: a click is reported to the ad's listeners and opens nothing.
    UiRect cta{art.x + art.w - 230 * k, art.y + art.h - 74 * k, 210 * k, 56 * k};
    if (ui.overlayButton(cta, "Play free", kAccent, kWhite)) clickAd();
    if (video) {
        // The lower bound on the divisor keeps a video length of 0 from dividing by zero, and the
        // clamp keeps the bar inside its track once the time runs past the end. 5 s into a 20 s
        // video fills a quarter.
        float f = std::clamp(s.time / std::max(config.videoSeconds, 0.01f), 0.f, 1.f);
        ui.overlayRect({art.x, scr.y * 0.8f, art.w, 8 * k}, Color(1, 1, 1, 0.25f));
        ui.overlayRect({art.x, scr.y * 0.8f, art.w * f, 8 * k}, kAccent);
    }

    UiRect close{scr.x - 190 * k, 16 * k, 174 * k, 52 * k};
    if (closable()) {
        std::string label = "Close";
        if (!s.earned && rewarded)
            label = video ? "Skip" : "Close - no reward";
        else if (!s.earned && video)
            label = "Skip";
        // Widened for the longer label; 250 - 234 leaves the same right margin of 16 as 190 - 174
        // does.
        if (rewarded && !s.earned) close = {scr.x - 250 * k, 16 * k, 234 * k, 52 * k};
        ui.overlayLabel({close.x, close.y + close.h, close.w, 22 * k}, "Esc", 14 * k, Color(1, 1, 1, 0.6f));
        // Read only once the ad is closable, so pressing a key during the delay has no effect and
        // is not remembered.
        bool key = uses_.input.backPressed() || uses_.input.getButtonDown("Submit");
        // The button stands left of the || so that it is still drawn in the frame a key closes the
        // ad; the other way round, short-circuiting would skip it.
        if (ui.overlayButton(close, label, Color(0.2f, 0.2f, 0.22f, 0.9f), kWhite) || key) closeAd();
    } else {
        int left = static_cast<int>(std::ceil(closeDelay() - s.time - 0.01f));
        ui.overlayLabel(close, (video ? "Skip in " : "Close in ") + std::to_string(left), 18 * k,
                        Color(1, 1, 1, 0.7f));
    }
}

} // namespace sky
