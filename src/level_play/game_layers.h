// SPDX-License-Identifier: MIT
#pragma once
// The layers this game puts its objects on. The engine knows layers only as numbers: the
// scene files carry these numbers (written by the generators under tools/, which use the
// same ones), with each scene's physics layer matrix and walkable layers beside them.
namespace skylift::layers {

constexpr int Default = 0;
constexpr int Shell = 1; // debris and spent shells: they meet the ground, not the craft
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Ground = 8; // terrain, roads, roofs, pads: what the flight model's ground ray hits
constexpr int Player = 9;
constexpr int Pickup = 10;
constexpr int Enemy = 11;
constexpr int Projectile = 12;
constexpr int Radar = 13;   // drawn only by the radar camera
constexpr int Trigger = 14; // zones that meet the player only

} // namespace skylift::layers
