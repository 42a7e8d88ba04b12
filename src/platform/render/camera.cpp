// SPDX-License-Identifier: MIT
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/draw/draw_lists.h"
#include "platform/scene/world.h"
#include "platform/window/window.h"

#include "platform/render/renderer.h"

namespace sky {

// Gives x, y, width and height in pixels. A pixelRect with positive width and height wins over the
// fractional rect, and a negative x or y in it counts back from the far edge: x = -10 with width
// 200 in a 1280 wide window starts at 1280 - 10 - 200 = 1070.
Vec4 Camera::viewportPixels(int w, int h) const {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (pixelRect.z > 0 && pixelRect.w > 0) {
        Vec4 r = pixelRect;
        if (r.x < 0) r.x = fw + r.x - r.z;
        if (r.y < 0) r.y = fh + r.y - r.w;
        return r;
    }
    // Clamping the edges, not the size, cuts off what hangs outside: x = -0.25 with width 1 leaves
    // 0 to 0.75.
    float x0 = math::clamp01(rect.x), y0 = math::clamp01(rect.y);
    float x1 = math::clamp01(rect.x + rect.z), y1 = math::clamp01(rect.y + rect.w);
    return {std::round(x0 * fw), std::round(y0 * fh), std::round((x1 - x0) * fw), std::round((y1 - y0) * fh)};
}

Vec4 Camera::viewportPixels() const {
    Window& w = world().service<Window>();
    return viewportPixels(w.width(), w.height());
}

float Camera::aspect() const {
    Vec4 v = viewportPixels();
    // A viewport without height would divide by zero, so it counts as square.
    return v.w > 0 ? v.z / v.w : 1.f;
}

Mat4 Camera::viewMatrix() const {
    // Our +z forward becomes OpenGL's -z: mirror z after the inverse world pose.
    Mat4 inv = glm::inverse(glm::translate(Mat4(1), transform().position()) *
                            glm::mat4_cast(transform().rotation()));
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * inv;
}

Mat4 Camera::projectionMatrix(float a) const {
    if (orthographic) {
        // orthographicSize is half the visible height: 5 at aspect 2 shows 20 by 10 units.
        float h = orthographicSize, w = h * a;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(fieldOfView * math::kDeg2Rad, a, nearClip, farClip);
}

// Undoes projection and view for the point at both ends of the depth range, so the ray starts on
// the near plane, not at the camera. A viewport without size uses its centre.
Ray Camera::screenPointToRay(Vec2 s) const {
    Vec4 vp = viewportPixels();
    float nx = vp.z > 0 ? (s.x - vp.x) / vp.z * 2 - 1 : 0;
    float ny = vp.w > 0 ? (s.y - vp.y) / vp.w * 2 - 1 : 0;
    Mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    Vec4 n = inv * Vec4(nx, ny, -1, 1), f = inv * Vec4(nx, ny, 1, 1);
    Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
    return {a, math::normalizeSafe(b - a)};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    Vec4 vp = viewportPixels();
    Vec4 c = projectionMatrix(aspect()) * viewMatrix() * Vec4(p, 1);
    // Distance along the view direction in world units, negative behind the camera. Callers need
    // its sign, since a perspective divide mirrors x and y for points behind.
    float z = glm::dot(p - transform().position(), transform().forward());
    // In perspective, w nears 0 for points level with the camera, where the divide would blow up.
    if (std::fabs(c.w) < 1e-6f) return {0, 0, z};
    Vec3 ndc = Vec3(c) / c.w;
    return {vp.x + (ndc.x + 1) * 0.5f * vp.z, vp.y + (ndc.y + 1) * 0.5f * vp.w, z};
}

Camera* Camera::main(const DrawLists& lists) {
    // From the draw list, which holds the enabled cameras of active objects, rather than a
    // walk of the scene; ties go to the first in the scene's order, as such a walk would.
    Camera* best = nullptr;
    Camera* first = nullptr;
    auto before = [](const Camera* a, const Camera* b) {
        return a->sceneObject().id() < b->sceneObject().id();
    };
    for (Behaviour* b : lists.tracked(Drawable::Camera)) {
        auto* c = static_cast<Camera*>(b);
        if (!c->enabled() || c->sceneObject().destroyed()) continue;
        if (!first || before(c, first)) first = c;
        // Highest depth wins, then lowest id: tagged cameras with depths 0, 1, 1 and ids 3, 9, 5
        // give id 5.
        if (c->sceneObject().compareTag("MainCamera") &&
            (!best || c->depth > best->depth || (c->depth == best->depth && before(c, best))))
            best = c;
    }
    // Without a tagged camera the lowest id serves; null when none is usable.
    return best ? best : first;
}

void Camera::onEnable() {
    world().service<DrawLists>().track(Drawable::Camera, this, true);
}
// Must mirror onEnable, because main() dereferences each tracked pointer.
void Camera::onDisable() {
    world().service<DrawLists>().track(Drawable::Camera, this, false);
}

SKY_CLASS(Camera, r) {
    declareEnum<CameraClear>({"Skybox", "SolidColor", "Depth", "Nothing"});
    r.field("fieldOfView", &Camera::fieldOfView);
    r.field("near", &Camera::nearClip);
    r.field("far", &Camera::farClip);
    r.field("orthographic", &Camera::orthographic);
    r.field("orthographicSize", &Camera::orthographicSize);
    r.field("rect", &Camera::rect);
    r.field("pixelRect", &Camera::pixelRect);
    r.field("depth", &Camera::depth);
    r.field("cullingMask", &Camera::cullingMask);
    r.field("clearFlags", &Camera::clearFlags);
    r.field("backgroundColor", &Camera::backgroundColor);
}

} // namespace sky
