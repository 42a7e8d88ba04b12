// SPDX-License-Identifier: MIT
#include "level_play/tutorial_steps.h"

#include "aircraft/input_model/controls_text.h"
#include "level_play/game_manager.h"
#include "platform/engine.h"
#include "platform/ui/text_mesh.h"

namespace skylift {

// Steps the tutorial by watching the beam effects and the count of pick-ups left. Enabling records
// that count as quota and shows the first fitting step; update then compares against quota and
// calls show, which writes the words, anchor and place. Enabling again starts afresh with a new
// quota.
void TutorialSteps::onEnable() {
    quota = GameManager::of(world()).totalPickUps;
    show(beamOn() ? Hover : Beam);
}

// One active effect is enough; empty references are skipped.
bool TutorialSteps::beamOn() const {
    for (const auto& b : beams)
        if (b && b->activeSelf()) return true;
    return false;
}

void TutorialSteps::show(int s) {
    step = s;
    // Restarts the clock that the last step's stay is measured by.
    shownAt_ = engine().time().time;
    const auto i = static_cast<size_t>(s);
    // The steps name their controls by action, filled from the live bindings.
    if (i < texts.size())
        if (sky::SceneObject* t = text.get()) {
            // ControlsText takes precedence because it fills in the control names; a plain
            // TextMesh gets the raw string.
            if (auto* words = t->getBehaviour<ControlsText>())
                words->setFormat(texts[i]);
            else if (auto* mesh = t->getBehaviour<sky::TextMesh>())
                mesh->text = texts[i];
        }
    if (i < anchors.size())
        if (auto* a = getBehaviour<sky::UiAnchor>()) a->anchor = anchors[i];
    place();
}

void TutorialSteps::place() {
    const auto i = static_cast<size_t>(step);
    touchPlaced_ = touchControls && touchControls->activeInHierarchy();
    // A step without a touch place falls back to the ordinary list, and one missing there too
    // leaves the panel where it is.
    const std::vector<sky::Vec3>& at = touchPlaced_ && i < touchPlaces.size() ? touchPlaces : places;
    if (i < at.size()) transform().setLocalPosition(at[i]);
}

void TutorialSteps::update() {
    // The controls can appear or vanish in the middle of a step, so the panel is placed again
    // without restarting the step.
    if ((touchControls && touchControls->activeInHierarchy()) != touchPlaced_) place();
    const int left = GameManager::of(world()).totalPickUps;
    switch (step) {
    case Beam:
        // Delivery is tested before the beam: with a quota of 3, a count of 2 ends the step even
        // if the beam has just gone off.
        if (left < quota)
            show(Delivered);
        else if (beamOn())
            show(Hover);
        break;
    case Hover:
        if (left < quota)
            show(Delivered);
        else if (!beamOn())
            show(Beam); // switched off again before anything was drawn up
        break;
    default:
        if (engine().time().time - shownAt_ >= deliveredFor) sceneObject().setActive(false);
        break;
    }
}

SKY_CLASS(TutorialSteps, r) {
    r.field("beams", &TutorialSteps::beams);
    r.field("text", &TutorialSteps::text);
    r.field("texts", &TutorialSteps::texts);
    r.field("anchors", &TutorialSteps::anchors);
    r.field("places", &TutorialSteps::places);
    r.field("touchControls", &TutorialSteps::touchControls);
    r.field("touchPlaces", &TutorialSteps::touchPlaces);
    r.field("deliveredFor", &TutorialSteps::deliveredFor);
    r.field("step", &TutorialSteps::step);
    r.field("quota", &TutorialSteps::quota);
}

} // namespace skylift
