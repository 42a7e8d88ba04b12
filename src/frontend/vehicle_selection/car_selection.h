// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "frontend/fresh_button.h"
#include "platform/scene/behaviour.h"

namespace skylift {

// The vehicle screen: page through five vehicles, buy locked ones with coins, earn
// coins by watching an ad, and confirm one with Play.
class CarSelection : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> playBtn;
    sky::Ref<sky::SceneObject> unlockBtn;
    sky::Ref<sky::SceneObject> adimage;
    sky::Ref<sky::SceneObject> notEnoughCoins;
    sky::Ref<sky::SceneObject> earned;
    std::vector<sky::Ref<sky::SceneObject>> pairs;
    std::vector<sky::Ref<sky::SceneObject>> specs;

    void start() override;
    void update() override;
    void NextButton();
    void BackButton();
    void UnlockButton();
    void PlayButton();
    void GotoMenu();
    void WantAd();
    void NoAd();
    void giveReward();
    void adNotReady();
    void wait();

    int shown() const { return selectCounter; }
    // Price in coins and lock key of vehicle n; price 0 for the free vehicle 1.
    static int priceOf(int n);
    static const char* lockKeyOf(int n);

  private:
    void showVehicle();
    void showCoins();
    FreshButton back_{"Back"};
    int selectCounter = 1;
};

} // namespace skylift
