// SPDX-License-Identifier: MIT
#pragma once
// The rows of the settings screen's general and accessibility pages, declared once: the
// screen works them by these numbers, and tools/gen_settings_screen.py reads this table
// (keep each row on one line, as written) to lay the rows out. A "steps" row shows
// - value +, the others a button that steps through the setting's choices.

namespace skylift {

struct SettingsRow {
    int row;
    const char* pointer; // the setting it works
    const char* page;    // "General" or "Access"
    const char* label;
    bool steps;
};

inline constexpr SettingsRow kSettingsRows[] = {
    {0, "/audio/master", "General", "Master volume", true},
    {1, "/audio/music", "General", "Music volume", true},
    {2, "/audio/effects", "General", "Effects volume", true},
    {3, "/window/fullscreen", "General", "Full screen", false},
    {4, "/window/vsync", "General", "Vsync", false},
    {5, "/ui/scale", "General", "UI scale", true},
    {6, "/ui/touchOverlay", "General", "Touch controls", false},
    {7, "/ui/language", "General", "Language", false},
    {8, "/game/ghost", "General", "Ghost of your best run", false},
    {10, "/accessibility/reducedShake", "Access", "Reduced camera shake", false},
    {11, "/accessibility/reducedFlashing", "Access", "Reduced flashing", false},
    {12, "/accessibility/beamMode", "Access", "Lift beam key", false},
    {13, "/accessibility/slowMode", "Access", "Slow flight key", false},
    {14, "/accessibility/largeHudText", "Access", "Larger HUD text", false},
    {15, "/accessibility/highContrast", "Access", "High-contrast markers", false},
    {16, "/device/rumble", "Access", "Gamepad rumble", false},
};

} // namespace skylift
