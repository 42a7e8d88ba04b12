#include "aircraft/controllers/ui_game_controller.h"

namespace Aerokit::Controllers {

UIGameController* UIGameController::runtime = nullptr;

void UIGameController::awake() { runtime = this; }
void UIGameController::start() { ShowInfoPanel(false); }
void UIGameController::onDestroy() {
    if (runtime == this) runtime = nullptr;
}

void UIGameController::SetPlayer(PlayerController*) {
    if (PlayerUI) PlayerUI->setActive(true);
}

void UIGameController::DeletePlayer(PlayerController*) {
    if (PlayerUI) PlayerUI->setActive(false);
}

void UIGameController::ShowInfoPanel(bool isShow) {
    if (EngineForceView) EngineForceView->setActive(!isShow);
}

SKY_CLASS_NAMED(UIGameController, "UIGameController", r) {
    r.field("PlayerUI", &UIGameController::PlayerUI);
    r.field("UpDragView", &UIGameController::UpDragView);
    r.field("HeigthUpView", &UIGameController::HeigthUpView);
    r.field("HeigthView", &UIGameController::HeigthView);
    r.field("EngineForceView", &UIGameController::EngineForceView);
    r.op("ShowInfoPanel", &UIGameController::ShowInfoPanel);
    r.op("ShowInfo", &UIGameController::ShowInfo);
    r.op("HideInfo", &UIGameController::HideInfo);
    r.op("RestartGame", &UIGameController::RestartGame);
}

}  // namespace Aerokit::Controllers
