// SPDX-License-Identifier: MIT
#pragma once
// Points the way when the next job is off the screen: an arrow on the screen's edge
// towards the nearest pick-up still standing, and one towards the current landing spot
// while a landing phase is open, each with its distance. On screen the beacons speak for
// themselves and the arrows hide.
#include <vector>

#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"

namespace skylift {

class LandingPhase;

class TargetMarker : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> player;      // the craft
    sky::Ref<sky::SceneObject> pickupArrow; // children "Icon" (turns) and "Distance" (a text)
    sky::Ref<sky::SceneObject> landingArrow;
    sky::Vec2 margin{1.3f,
                     0.7f}; // HUD units in from the side and the top or bottom edges, clear of the buttons
    float refreshSeconds = 0.5f; // how often the lists of pick-ups and spots are looked up
    float arrowGap = 0.62f;      // HUD units kept between the two arrows' centres on the edge
    // While the on-screen controls show, the edges belong to them: the arrows stand on a
    // ring round the middle instead, its radius this share of the HUD's half width.
    sky::Ref<sky::SceneObject> touchControls;
    float touchRing = 0.3f;
    // Corners of the HUD that panels hold (the minimap column, the pause row): each is the
    // corner's signs (x, y of +-1) and the width and height it takes there, in HUD units. An
    // edge arrow, `arrowExtent` each way from its centre (its label included), stays out.
    std::vector<sky::Vec4> keepOut;
    sky::Vec2 arrowExtent{0.28f, 0.44f};

    void start() override;
    void update() override;

    // Where `arrow` goes for a target at `viewport` (x, y in 0..1 of the camera's view,
    // z its distance in front) on a HUD of half size `half`: false while it is on screen.
    static bool edgePlacement(sky::Vec3 viewport, sky::Vec2 half, sky::Vec2 margin, sky::Vec2& pos,
                              float& angleDeg);

    // The same on a ring of `radius` round the middle (the touch layout); the arrow points
    // outwards along the ring's radius.
    static bool ringPlacement(sky::Vec3 viewport, sky::Vec2 half, float radius, sky::Vec2& pos,
                              float& angleDeg);

    // Moves `moved` along the edge it stands on until it is `gap` from `fixed`, towards the
    // side it already leans to, or the other way where the edge ends; false if it had room.
    static bool separateOnEdge(sky::Vec2 fixed, sky::Vec2& moved, sky::Vec2 half, sky::Vec2 margin,
                               float gap);

    // Moves an edge arrow at `pos` out of the corners it overlaps: along its edge, or off
    // it into the view where that is less than half as far (a low strip along the bottom);
    // false if it overlapped none.
    static bool leaveCorners(sky::Vec2& pos, sky::Vec2 half, sky::Vec2 margin,
                             const std::vector<sky::Vec4>& corners, sky::Vec2 extent);

    // Both edge arrows placed: the landing arrow (`moved`) steps aside from the pick-up arrow
    // as separateOnEdge does, and where that takes it into a corner, out of it and to the
    // pick-up arrow's far side from that corner; false if it had room.
    static bool stepAside(sky::Vec2 fixed, sky::Vec2& moved, sky::Vec2 half, sky::Vec2 margin,
                          const std::vector<sky::Vec4>& corners, sky::Vec2 extent, float gap);

    // The same on the ring: `moved` turns round the middle, away from `fixed`.
    static bool separateOnRing(sky::Vec2 fixed, sky::Vec2& moved, float gap);

  private:
    void refresh();
    // Places `arrow` for `target`; true while it shows, with its place in `pos`.
    bool place(sky::SceneObject* arrow, const sky::SceneObject* target, sky::Camera& cam,
               sky::Vec2* pos = nullptr);
    std::vector<sky::Ref<sky::SceneObject>> pickups_;
    // The level's landing phases, inactive ones included, looked up once (scene content).
    std::vector<sky::Ref<LandingPhase>> phases_;
    bool phasesFound_ = false;
    sky::Ref<sky::SceneObject> spot_;
    sky::Ref<sky::Camera> cam_;
    float untilRefresh_ = 0;
};

} // namespace skylift
