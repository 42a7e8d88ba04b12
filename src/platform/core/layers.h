#pragma once
// The layers scene files put objects on; the physics layer matrix and camera culling
// masks are written in these numbers.
namespace sky::layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Ground = 8;     // terrain, roads, roofs, pads: what the flight model's ground ray hits
constexpr int Player = 9;
constexpr int Pickup = 10;
constexpr int Enemy = 11;
constexpr int Projectile = 12;
constexpr int Radar = 13;     // drawn only by the radar camera
constexpr int Trigger = 14;   // zones that meet the player only
}  // namespace sky::layers
