// SPDX-License-Identifier: MIT
#include "frontend/vehicle_selection/car_selection.h"

#include "frontend/effects/text_effect.h"
#include "frontend/orientation.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_mesh.h"

namespace skylift {

namespace {
// Shows one vehicle of five at a time and sells the locked ones for coins. `selectCounter` is the
// 1-based number of the vehicle on show: the paging buttons change it, and showVehicle() redraws
// models, locks and buttons from it and the prefs. Coins, unlocks and the confirmed vehicle live
// in the prefs, so a purchase or an ad reward writes there and showCoins() reads the new count
// back. start() must seed the prefs before the first drawing.
void setActive(const sky::Ref<sky::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

int CarSelection::priceOf(int n) {
    switch (n) {
    case 2:
        return 500;
    case 3:
        return 1000;
    case 4:
        return 1500;
    case 5:
        return 2000;
    default:
        // Agrees with lockKeyOf(), which has no key for these numbers either, so UnlockButton()
        // returns before it asks their price.
        return 0;
    }
}

// The saved keys of the locked vehicles keep their names on disk too.
const char* CarSelection::lockKeyOf(int n) {
    switch (n) {
    case 2:
        return "Bike2Lock";
    case 3:
        return "Bike3Lock";
    case 4:
        return "Bike4Lock";
    case 5:
        return "Bike5Lock";
    default:
        // Callers must test for null: it means the vehicle has no lock at all, not that it is
        // unlocked in the save.
        return nullptr;
    }
}

namespace {
// The vehicle shown last. The key keeps the name it has in every save ("Bike" from the
// game's first vehicles), though the vehicles are helicopters now.
constexpr const char* kChosenVehicle = "currentBike";
} // namespace

void CarSelection::start() {
    sky::Prefs& prefs = engine().prefs();
    // 0 stands for "none chosen yet"; vehicles count from 1, and showVehicle() would match no
    // entry for 0.
    if (prefs.getInt(kChosenVehicle) == 0) prefs.setInt(kChosenVehicle, 1);
    // The starting gift of 100 coins. "Once" records it, so a player who has since spent
    // everything down to 0 gets no second gift.
    if (prefs.getInt("Coins") == 0 && prefs.getInt("Once") == 0) {
        prefs.setInt("Coins", 100);
        prefs.setInt("Once", 1);
    }
    showCoins();
    selectCounter = prefs.getInt(kChosenVehicle);
    showVehicle();
}

void CarSelection::update() {
    forceLandscape(engine());
    if (back_.held(engine().input())) engine().scenes().loadScene("menu");
}

void CarSelection::showCoins() {
    if (sky::SceneObject* t = engine().find("CoinsText"))
        if (auto* text = t->getBehaviour<sky::TextMesh>())
            text->setText(std::to_string(engine().prefs().getInt("Coins")));
}

void CarSelection::showVehicle() {
    for (size_t i = 0; i < pairs.size(); ++i) {
        sky::SceneObject* spec = i < specs.size() ? specs[i].get() : nullptr;
        // Entry i holds vehicle i + 1: with `selectCounter` 3, index 2 is shown and the others are
        // hidden. `specs` may be shorter than `pairs`; the missing panels are skipped.
        if (static_cast<int>(i) == selectCounter - 1) {
            const char* key = lockKeyOf(selectCounter);
            // A stored 0 means locked, and UnlockButton() writes 1. Vehicle 1 has no key and so is
            // open. Exactly one of the unlock and play buttons is shown.
            const bool locked = key && engine().prefs().getInt(key) == 0;
            setActive(unlockBtn, locked);
            setActive(playBtn, !locked);
            if (spec)
                if (sky::Transform* lock = spec->transform().find("Lock"))
                    lock->sceneObject().setActive(locked);
            setActive(pairs[i], true);
            if (spec) spec->setActive(true);
        } else {
            setActive(pairs[i], false);
            if (spec) spec->setActive(false);
        }
    }
}

void CarSelection::NextButton() {
    // Wraps before the increment: 5 becomes 0, then 1.
    if (selectCounter == 5) selectCounter = 0;
    ++selectCounter;
    showVehicle();
}

void CarSelection::BackButton() {
    // Wraps before the decrement: 1 becomes 6, then 5.
    if (selectCounter == 1) selectCounter = 6;
    --selectCounter;
    showVehicle();
}

void CarSelection::UnlockButton() {
    // The notices share one spot: a new attempt clears the answer to the last one too,
    // so a refusal does not stay up beside the "Unlocked!" of a purchase.
    setActive(adimage, false);
    setActive(earned, false);
    setActive(notEnoughCoins, false);
    const int n = selectCounter;
    const char* key = lockKeyOf(n);
    if (!key) return;
    const int price = priceOf(n);
    sky::Prefs& prefs = engine().prefs();
    // The exact price is enough: 500 coins buy vehicle 2 and leave 0. A refusal returns before any
    // pref is changed.
    if (prefs.getInt("Coins") < price) {
        setActive(notEnoughCoins, true);
        return;
    }
    prefs.setInt("Coins", prefs.getInt("Coins") - price);
    showCoins();
    if (sky::SceneObject* ui = engine().find("UICamera"))
        if (sky::Transform* c = ui->transform().find("Congrats")) c->sceneObject().setActive(true);
    if (sky::SceneObject* s = engine().find("UnlockSound"))
        if (auto* src = s->getBehaviour<sky::AudioSource>()) src->play();
    // This is what makes the purchase last; the lines below only bring the buttons and the lock
    // mark in step with it, as showVehicle() would on the next paging.
    prefs.setInt(key, 1);
    setActive(unlockBtn, false);
    setActive(playBtn, true);
    if (static_cast<size_t>(n - 1) < specs.size() && specs[static_cast<size_t>(n - 1)])
        if (sky::Transform* lock = specs[static_cast<size_t>(n - 1)]->transform().find("Lock"))
            lock->sceneObject().setActive(false);
}

void CarSelection::PlayButton() {
    // Paging alone leaves the saved choice as it was; only Play stores it, and start() opens the
    // screen on it next time.
    engine().prefs().setInt(kChosenVehicle, selectCounter);
    engine().scenes().loadScene("levelselection");
}

void CarSelection::GotoMenu() {
    engine().scenes().loadScene("menu");
}

void CarSelection::WantAd() {
    // Slides the offer panel to local height 0 in 0.2 seconds; NoAd() moves it back to 10.
    if (sky::SceneObject* p = engine().find("WantAd"))
        engine().tweens().moveTo(
            *p, {{"y", 0.f}, {"time", 0.2f}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
}

void CarSelection::NoAd() {
    if (sky::SceneObject* p = engine().find("WantAd"))
        engine().tweens().moveTo(
            *p, {{"y", 10.f}, {"time", 0.2f}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
}

// Runs on the message WatchAdButton sends by default after a watched ad; adNotReady() is its
// counterpart when none could be shown. Each clears the notices of the other outcome.
void CarSelection::giveReward() {
    setActive(adimage, false);
    setActive(notEnoughCoins, false);
    sky::Prefs& prefs = engine().prefs();
    // The saved count may stand at the top already: it stays there.
    prefs.setInt("Coins", sky::math::addSaturated(prefs.getInt("Coins"), 100));
    showCoins();
    if (sky::SceneObject* t = engine().find("CoinsText"))
        if (auto* fx = t->getBehaviour<TextEffect>()) fx->setEnabled(true);
    setActive(earned, true);
}

void CarSelection::adNotReady() {
    setActive(adimage, true);
    setActive(notEnoughCoins, false);
    setActive(earned, false);
}

void CarSelection::wait() {
    setActive(adimage, false);
}

SKY_CLASS(CarSelection, r) {
    r.field("playBtn", &CarSelection::playBtn);
    r.field("unlockBtn", &CarSelection::unlockBtn);
    r.field("adimage", &CarSelection::adimage);
    r.field("notEnoughCoins", &CarSelection::notEnoughCoins);
    r.field("earned", &CarSelection::earned);
    r.field("pairs", &CarSelection::pairs);
    r.field("specs", &CarSelection::specs);
    // The names given to `op` are what messages use to reach these methods, so renaming
    // "giveReward" or "adNotReady" here also means changing the defaults in WatchAdButton.
    r.op("NextButton", &CarSelection::NextButton);
    r.op("BackButton", &CarSelection::BackButton);
    r.op("UnlockButton", &CarSelection::UnlockButton);
    r.op("PlayButton", &CarSelection::PlayButton);
    r.op("GotoMenu", &CarSelection::GotoMenu);
    r.op("WantAd", &CarSelection::WantAd);
    r.op("NoAd", &CarSelection::NoAd);
    r.op("giveReward", &CarSelection::giveReward);
    r.op("adNotReady", &CarSelection::adNotReady);
    r.op("wait", &CarSelection::wait);
}

} // namespace skylift
