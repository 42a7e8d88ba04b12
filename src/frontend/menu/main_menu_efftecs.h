// SPDX-License-Identifier: MIT
#pragma once
#include "frontend/fresh_button.h"
#include "platform/scene/behaviour.h"

namespace skylift {

// The main menu: buttons and logo slide in, the banner is requested a second later;
// Play opens level selection; the privacy panel, the store links and the exit dialog.
class MainMenuEfftecs : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> Concent;
    sky::Ref<sky::SceneObject> ConcentWall;

    void start() override;
    void update() override;
    void btnPlay();
    void PrivacyPolicy();
    void Accept();
    void VisitWebsite();
    void btnFun();
    void btnRateUs();
    void Exit();
    void btnYes();
    void btnNo();
    void FalsePopUp();
    void Concent_Agree();
    void Concent_NoThanks();
    void ConcentStatus(bool status);
    void Banner_Ad();

    bool dialogOpen() const { return btnPress; }
    bool privacyOpen() const { return privacyOn; }

  private:
    void setButtons(bool enabled);
    void pausePlayTweens(bool paused);
    void consentAnswered();
    sky::SceneObject* dialog();
    void showDialog(float time);
    FreshButton back_{"Back"};
    bool btnPress = false;
    bool privacyOn = false;
};

} // namespace skylift
