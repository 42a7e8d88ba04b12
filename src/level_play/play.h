// SPDX-License-Identifier: MIT
#pragma once
// The play scene's behaviour: level setup, the course of a level from task screen to end
// screen, the HUD controls, resume, the health offer and the lift-mode toggle. One class,
// in files by concern: play.cpp (setup and the HUD controls), play_level_end.cpp,
// play_rate_prompt.cpp, play_fades.cpp, play_pause.cpp, play_offers.cpp and
// play_lift_mode.cpp.
#include <vector>

#include "platform/scene/behaviour.h"

namespace skylift {

class play : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> map;
    sky::Ref<sky::SceneObject> heli;
    sky::Ref<sky::SceneObject> heliUI;
    sky::Ref<sky::SceneObject> heliCam;
    sky::Ref<sky::SceneObject> liftable;
    sky::Ref<sky::SceneObject> Tutorial;
    bool levelStarted = false;
    bool lifted = false;
    sky::Ref<sky::SceneObject> UFOfilling;
    std::vector<sky::Ref<sky::SceneObject>> UFOBody;
    std::vector<sky::Ref<sky::SceneObject>> levels_hurdles;
    std::vector<sky::Ref<sky::SceneObject>> storyTexts;
    std::vector<sky::Ref<sky::SceneObject>> targets;
    int int_Counter = 0;
    int level = 0;
    int currentBody = 0;
    sky::Ref<sky::SceneObject> fadeImg;
    float tranparancy = 0;
    float tranparancy1 = 1;
    bool pressing = false;
    sky::Ref<sky::SceneObject> LoadingAd;
    sky::Ref<sky::SceneObject> RewardedHealthPopup;
    sky::Ref<sky::SceneObject> Nointernet;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // HUD controls
    void HideControlles();
    void ShowControlles();
    void setTutorialoff();

    // Level flow
    void start_level();
    // The game time the level started at (start_level).
    float startedAt() const { return startedAt_; }
    void ShowTaskScreen();
    void CheckForComplete();
    void levelComplete();
    void GameOver();
    void CallLevelComplete();
    void CallGameOver();
    void chartAdd();
    void vexaAdd();
    void replay_game();
    // Plays the run just flown from its start, with the HUD; the pause screen acts on it.
    void watch_replay();
    void next_level();
    void goto_menu();
    void game_finished();
    void ShowAd();
    void ActiveRateUs();
    void RateUs();
    void NoThanks();
    void start_fading();
    void SpeedFading();

    // Pause and controls mode
    void resume_game();
    void FalsePopUp();
    void stuck();
    void ChangeControlles();

    // Health offer
    void addHealthWithReward();
    void yesBtnRewarded();
    void GiveRewarded();
    void noBtnRewarded();
    void NoIneternetPopup();
    void closeNoInternet();

    // Lift mode
    void ParticlesOnOff();

    // Holding the game while an offer or notice is up, and letting it go again.
    void holdGame();
    void releaseGame();

  private:
    // Shows or hides a scene reference the scene may have left empty.
    static void setActive(const sky::Ref<sky::SceneObject>& o, bool active);
    sky::SceneObject* uiChild(const char* name) const;
    void setHeliKinematic(bool k);
    void setFadeAlpha(float a);
    void endFade();
    sky::Sequence fadeOutSlow();
    sky::Sequence fadeInSlow();
    sky::Sequence fadeQuick();
    // The run's recording hears how it ended, once.
    void endRun(bool won);
    // The viewer of a watched run paused it.
    void pauseWatched();
    float watchedScale_ = 1;
    // A completion that arrived while an offer held the game; run once it is let go.
    bool completionDeferred_ = false;
    bool gameOverDeferred_ = false;
    float startedAt_ = 0;              // game time of the start, for the run's length
    sky::Ref<sky::SceneObject> ghost_; // the best run's ghost, flying from the start
    bool endScreenShown_ = false;
};

} // namespace skylift
