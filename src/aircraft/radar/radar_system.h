// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/controllers/i_player_ghost.h"
#include "aircraft/radar/radar_target_type.h"
#include "platform/scene/behaviour.h"

namespace sky {
class Camera;
}

namespace Aerokit::Radar {

class RadarItem;

// The pictures of one kind of tracked object.
struct RadarIconInfo {
    RadarTargetType Type = RadarTargetType::Simple;
    std::string Icon;
    std::string ArrowIcon;
};

// The two marker copies of one tracked object.
struct EnemyMap {
    sky::Ref<sky::SceneObject> EnemyPoint;
    sky::Ref<sky::SceneObject> EnemyArrow;
};

// A small top-down radar: tracked objects near the player as points, far ones as arrows
// at the rim pointing their way, turned with the player's heading.
class RadarSystem : public sky::Behaviour, public ::Aerokit::Controllers::IPlayerGhost {
  public:
    // One slot per world.
    static RadarSystem*& runtime(sky::World& world);

    sky::Ref<sky::SceneObject> PlayerTarget;
    sky::Ref<sky::SceneObject> PlayerCamera;
    float RadarDistance = 100;
    sky::Ref<sky::SceneObject> Backgroung;
    sky::Ref<sky::SceneObject> PlayerView;
    sky::Ref<sky::SceneObject> Compass;
    sky::Ref<sky::SceneObject> EnemyTarget;
    sky::Ref<sky::SceneObject> EnemyPoint;
    sky::Ref<sky::SceneObject> Root;
    std::vector<RadarIconInfo> RadarTypeInfo;
    // Where the radar view sits, in the camera's pixel-rectangle terms: a 200-pixel
    // square in the lower-left corner unless the scene moves it (beside a minimap).
    sky::Vec4 Viewport{0, 0, 200, 200};

    struct Tracked {
        sky::Ref<sky::SceneObject> object;
        EnemyMap map;
    };
    std::vector<Tracked> EnemyList;

    void SetPlayer(::Aerokit::Controllers::PlayerController* player) override;
    void DeletePlayer(::Aerokit::Controllers::PlayerController* player) override;
    void AddTarget(RadarItem* item);
    void AddTarget(sky::SceneObject* obj);
    void AddTarget(sky::SceneObject* obj, RadarTargetType type);
    EnemyMap CreateEnemyInfo(RadarTargetType type);
    const RadarIconInfo* GetIconInfo(RadarTargetType type) const;
    void OnEnemyDestroy(sky::SceneObject* obj);
    void RadarDraw();
    const Tracked* tracked(const sky::SceneObject* obj) const;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

  private:
    sky::Camera* camera();
};

} // namespace Aerokit::Radar

namespace sky {
template <> struct Codec<Aerokit::Radar::RadarIconInfo> {
    static constexpr bool ref = false;
    static Json get(const Aerokit::Radar::RadarIconInfo& v);
    static void set(Aerokit::Radar::RadarIconInfo& v, const Json& j, RefResolver*);
    static void copy(const Aerokit::Radar::RadarIconInfo& s, Aerokit::Radar::RadarIconInfo& d,
                     const RemapFn&) {
        d = s;
    }
};
} // namespace sky
