// SPDX-License-Identifier: MIT
#include "frontend/menu/main_menu_efftecs.h"

#include "ads/mob_ads_network.h"
#include "frontend/orientation.h"
#include "platform/audio/audio.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"

namespace skylift {

using sky::Vec3;

// Runs the main menu: start() slides the title items in, update() watches the back key, and the
// operations registered at the end answer the buttons. Two flags decide what is accepted: btnPress
// is set while the exit dialog is open, privacyOn while the privacy panel is. Opening either one
// also disables the menu buttons and pauses the tweens on "Play"; btnNo() and Accept() undo this
// for their own panel.
void MainMenuEfftecs::start() {
    // A time scale left at 0 by a frozen screen would keep the tweens below from moving.
    engine().time().timeScale = 1;
    if (sky::SceneObject* bg = engine().find("BgSound")) {
        if (auto* src = bg->getBehaviour<sky::AudioSource>()) src->volume = 1;
    } else {
        engine().log().warning("menu: no \"BgSound\" music keeper");
    }
    sky::Tweens& tw = engine().tweens();
    if (sky::SceneObject* o = engine().find("Play"))
        tw.moveTo(*o, {{"x", 2.42f},
                       {"time", 1.5f},
                       {"delay", 0.f},
                       {"islocal", true},
                       {"easetype", "easeOutElastic"}});
    if (sky::SceneObject* o = engine().find("Logo")) {
        tw.moveTo(*o, {{"x", -1.55f},
                       {"y", 0.55f},
                       {"time", 1.5f},
                       {"delay", 0.f},
                       {"islocal", true},
                       {"easetype", "easeOutElastic"}});
        // Runs beside the slide on the same object: the tilt to 5 ends after 1 s, the move after
        // 1.5 s.
        tw.rotateTo(*o,
                    {{"z", 5.f}, {"time", 1.f}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
    }
    // Only x is given, so each of the two keeps the height it has in the scene.
    for (const char* name : {"Policy", "RateUs"})
        if (sky::SceneObject* o = engine().find(name))
            tw.moveTo(*o, {{"x", -2.42f},
                           {"time", 1.5f},
                           {"delay", 0.f},
                           {"islocal", true},
                           {"easetype", "easeOutElastic"}});
    engine().audio().setPaused(false);
    btnPress = false;
    engine().prefs().setInt("Concent", 1);
    if (engine().prefs().getInt("Concent") == 1) {
        ConcentStatus(false);
        invoke("Banner_Ad", 1.f);
    } else {
        ConcentStatus(true);
    }
}

// Searches under this object's own transform, not the whole scene; callers must check for null.
sky::SceneObject* MainMenuEfftecs::dialog() {
    sky::Transform* t = transform().find("Dialog");
    return t ? &t->sceneObject() : nullptr;
}

void MainMenuEfftecs::update() {
    forceLandscape(engine());
    // held() stays true for as long as the key is down, so btnPress keeps the dialog from being
    // opened again every frame; privacyOn keeps it from opening over the privacy panel.
    if (back_.held(engine().input()) && !btnPress && !privacyOn) {
        showDialog(0.2f);
        setButtons(false);
        pausePlayTweens(true);
        btnPress = true;
    }
}

// The dialog waits hidden (inactive) after No; opening it must bring it back, and a No
// still sliding it out must not hide it again when its tween ends.
void MainMenuEfftecs::showDialog(float time) {
    sky::SceneObject* d = dialog();
    if (!d) {
        engine().log().warning("menu: no exit \"Dialog\" under \"" + sceneObject().name() + "\"");
        return;
    }
    engine().tweens().stop(*d);
    d->setActive(true);
    engine().tweens().moveTo(
        *d, {{"y", 0.f}, {"time", time}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
}

// Switches the Button component only; the objects themselves stay active.
void MainMenuEfftecs::setButtons(bool enabled) {
    for (const char* name : {"Play", "Policy", "RateUs"})
        if (sky::SceneObject* o = engine().find(name))
            if (auto* b = o->getBehaviour<sky::Button>()) b->setEnabled(enabled);
}

// "Play" may still be on its 1.5 s slide from start(): pausing holds it where it is, and resuming
// lets it finish.
void MainMenuEfftecs::pausePlayTweens(bool paused) {
    if (sky::SceneObject* o = engine().find("Play")) {
        if (paused)
            engine().tweens().pause(*o);
        else
            engine().tweens().resume(*o);
    }
}

// Tests the flags although the buttons are disabled too, because an operation can also be sent by
// name without its button, for instance by a key shortcut.
void MainMenuEfftecs::btnPlay() {
    if (!btnPress && !privacyOn) engine().scenes().loadScene("levelselection");
}

// Unfolds the panel by bringing its y scale to 1 over 1 s; x and z are read first and passed back
// unchanged.
void MainMenuEfftecs::PrivacyPolicy() {
    if (btnPress || privacyOn) return;
    if (sky::SceneObject* p = engine().find("Privacy")) {
        Vec3 s = p->transform().localScale();
        engine().tweens().scaleTo(*p, {{"scale", Vec3(s.x, 1.f, s.z)},
                                       {"time", 1.f},
                                       {"delay", 0.f},
                                       {"islocal", true},
                                       {"easetype", "linear"}});
    }
    // Set at once and not when the tween ends, so a second call during the unfolding is ignored.
    privacyOn = true;
    setButtons(false);
    pausePlayTweens(true);
}

// Folds the panel to a y scale of 0, records the answer in the prefs and frees the menu at once,
// without waiting for the 0.35 s tween.
void MainMenuEfftecs::Accept() {
    if (sky::SceneObject* p = engine().find("Privacy")) {
        Vec3 s = p->transform().localScale();
        engine().tweens().scaleTo(*p, {{"scale", Vec3(s.x, 0.f, s.z)},
                                       {"time", 0.35f},
                                       {"delay", 0.f},
                                       {"islocal", true},
                                       {"easetype", "linear"}});
    }
    engine().prefs().setInt("Privacy", 1);
    privacyOn = false;
    setButtons(true);
    pausePlayTweens(false);
}

void MainMenuEfftecs::VisitWebsite() {
    engine().device().openUrl(engine().settings().get<std::string>("/links/privacyPolicy"));
}

void MainMenuEfftecs::btnFun() {
    if (btnPress) return;
    engine().device().openUrl(engine().settings().get<std::string>("/links/developerPage"));
}

void MainMenuEfftecs::btnRateUs() {
    if (btnPress) return;
    // Recorded before the ads object is looked up, so it is kept even when there is none.
    engine().prefs().setInt("rateUs", 1);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance(world())) ads->RateUs();
}

// Opens the same dialog as the back key, but slides it in over 0.5 s instead of 0.2 s.
void MainMenuEfftecs::Exit() {
    showDialog(0.5f);
    setButtons(false);
    pausePlayTweens(true);
    btnPress = true;
}

void MainMenuEfftecs::btnYes() {
    engine().device().quit();
}

void MainMenuEfftecs::btnNo() {
    // Cleared before the dialog has left, so the menu takes input again during the 0.5 s slide.
    btnPress = false;
    if (sky::SceneObject* d = dialog()) {
        // Drops an opening slide still under way, which would otherwise pull against the one to
        // -15.
        engine().tweens().stop(*d);
        engine().tweens().moveTo(*d, {{"y", -15.f},
                                      {"time", 0.5f},
                                      {"delay", 0.f},
                                      {"islocal", true},
                                      {"easetype", "linear"},
                                      {"oncomplete", "FalsePopUp"},
                                      {"oncompletetarget", &sceneObject()}});
    }
    setButtons(true);
    pausePlayTweens(false);
}

// Called by name when the tween of btnNo() ends, so the dialog stays visible until it has slid
// out.
void MainMenuEfftecs::FalsePopUp() {
    if (sky::SceneObject* d = dialog()) d->setActive(false);
}

void MainMenuEfftecs::consentAnswered() {
    ConcentStatus(false);
    engine().prefs().setInt("Concent", 1);
    invoke("Banner_Ad", 1.f);
}
void MainMenuEfftecs::Concent_Agree() {
    consentAnswered();
}
void MainMenuEfftecs::Concent_NoThanks() {
    consentAnswered();
}

// The two references are tested separately, so a scene may set one without the other.
void MainMenuEfftecs::ConcentStatus(bool status) {
    if (Concent) Concent->setActive(status);
    if (ConcentWall) ConcentWall->setActive(status);
}

// Initialises the ads before asking for the banner; with no ads object in this world it does
// nothing.
void MainMenuEfftecs::Banner_Ad() {
    MobAdsNetwork* ads = MobAdsNetwork::instance(world());
    if (!ads) return;
    ads->InitializeAds();
    ads->ShowBanner();
}

// These names are what invoke(), the tween callbacks and the scene's buttons use. Renaming one
// means changing the strings that refer to it, such as "Banner_Ad" and "FalsePopUp" above.
SKY_CLASS(MainMenuEfftecs, r) {
    r.field("Concent", &MainMenuEfftecs::Concent);
    r.field("ConcentWall", &MainMenuEfftecs::ConcentWall);
    r.op("btnPlay", &MainMenuEfftecs::btnPlay);
    r.op("PrivacyPolicy", &MainMenuEfftecs::PrivacyPolicy);
    r.op("Accept", &MainMenuEfftecs::Accept);
    r.op("VisitWebsite", &MainMenuEfftecs::VisitWebsite);
    r.op("btnFun", &MainMenuEfftecs::btnFun);
    r.op("btnRateUs", &MainMenuEfftecs::btnRateUs);
    r.op("Exit", &MainMenuEfftecs::Exit);
    r.op("btnYes", &MainMenuEfftecs::btnYes);
    r.op("btnNo", &MainMenuEfftecs::btnNo);
    r.op("FalsePopUp", &MainMenuEfftecs::FalsePopUp);
    r.op("Concent_Agree", &MainMenuEfftecs::Concent_Agree);
    r.op("Concent_NoThanks", &MainMenuEfftecs::Concent_NoThanks);
    r.op("ConcentStatus", &MainMenuEfftecs::ConcentStatus);
    r.op("Banner_Ad", &MainMenuEfftecs::Banner_Ad);
}

} // namespace skylift
