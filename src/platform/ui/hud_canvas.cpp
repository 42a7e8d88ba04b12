// SPDX-License-Identifier: MIT
#include "platform/ui/hud_canvas.h"

#include "platform/core/settings.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace sky {

// Keeps the canvas listed with the Ui while it is enabled and converts between HUD units and
// window pixels. toPixels and toHud both go through rootXform; halfExtents works out the same
// scale by itself, so the two must change together.
void HudCanvas::onEnable() {
    world().service<Ui>().addCanvas(*this);
}
void HudCanvas::onDisable() {
    world().service<Ui>().removeCanvas(*this);
}
void HudCanvas::onDestroy() {
    world().service<Ui>().removeCanvas(*this);
}

UiXform HudCanvas::rootXform() const {
    Ui& ui = world().service<Ui>();
    // The floor keeps a zero or negative pixelsPerUnit from making k zero by itself, since toHud
    // and halfExtents divide by it.
    float k = (userScale ? ui.screenScale() : ui.fitScale()) * std::max(pixelsPerUnit, 1e-4f);
    UiXform x;
    x.origin = ui.screenSize() * 0.5f;
    x.ax = Vec2(k, 0);
    // Window y runs down: at k = 2 in a 1280x720 window, (10, 10) lands on pixel (660, 340).
    x.ay = Vec2(0, -k);
    x.unitPixels = std::max(pixelsPerUnit, 1e-4f);
    if (largeTextScale != 1 && ui.largeHudText()) x.textScale = largeTextScale;
    return x;
}

Vec2 HudCanvas::halfExtents() const {
    Ui& ui = world().service<Ui>();
    float k = (userScale ? ui.screenScale() : ui.fitScale()) * std::max(pixelsPerUnit, 1e-4f);
    return ui.screenSize() * (0.5f / k);
}

Vec2 HudCanvas::toPixels(Vec2 hud) const {
    return rootXform().map(hud);
}

Vec2 HudCanvas::toHud(Vec2 pixels) const {
    UiXform x = rootXform();
    Vec2 d = pixels - x.origin;
    return {d.x / x.ax.x, d.y / x.ay.y};
}

SKY_CLASS(HudCanvas, r) {
    r.field("pixelsPerUnit", &HudCanvas::pixelsPerUnit);
    r.field("sortingOrder", &HudCanvas::sortingOrder);
    r.field("userScale", &HudCanvas::userScale);
    r.field("largeTextScale", &HudCanvas::largeTextScale);
}

} // namespace sky
