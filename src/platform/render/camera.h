// SPDX-License-Identifier: MIT
#pragma once
// A camera: perspective or orthographic, a viewport rectangle, a depth order, a layer
// culling mask and clear flags. Cameras draw in ascending depth.
#include "platform/scene/behaviour.h"

namespace sky {

class DrawLists;

enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;  // field "near"
    float farClip = 1000;   // field "far"
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    Vec4 rect{0, 0, 1, 1};      // viewport x, y, w, h in 0..1 of the window, origin bottom-left
    // When w > 0: the viewport in drawable pixels, origin bottom-left. A negative x or y
    // counts from the right or top edge instead (x = -16: the right edge 16 pixels in),
    // so a corner view stays in its corner when the window resizes.
    Vec4 pixelRect{0, 0, 0, 0};
    float depth = 0;
    int cullingMask = -1; // layer bitmask
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // Viewport in pixels of a target of the given size: x, y, w, h (origin bottom-left).
    Vec4 viewportPixels(int targetW, int targetH) const;
    // Viewport in pixels of the window (1280x720 when headless).
    Vec4 viewportPixels() const;
    float aspect() const;
    Mat4 viewMatrix() const; // world -> view (OpenGL convention, looking down -z)
    Mat4 projectionMatrix(float aspect) const;
    // Window pixels (origin bottom-left) -> ray; z of the screen point ignored.
    Ray screenPointToRay(Vec2 screen) const;
    // World -> window pixels (x, y, origin bottom-left) and z = distance along view.
    Vec3 worldToScreenPoint(Vec3 world) const;
    bool draws(int layer) const { return (cullingMask >> layer) & 1; }

    // The highest-depth enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main(const DrawLists& lists);
};

} // namespace sky
