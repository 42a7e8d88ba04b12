// SPDX-License-Identifier: MIT
#pragma once

namespace Aerokit::Controllers {

class PlayerController;

// Objects that follow the current player vehicle (camera, combat HUD, radar).
class IPlayerGhost {
  public:
    virtual ~IPlayerGhost() = default;
    virtual void SetPlayer(PlayerController* player) = 0;
    virtual void DeletePlayer(PlayerController* player) = 0;
};

} // namespace Aerokit::Controllers
