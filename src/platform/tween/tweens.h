// SPDX-License-Identifier: MIT
#pragma once
// Tweens with hash arguments: move, scale and rotate to a target over time.
//
//   engine.tweens().moveTo(obj, {{"x", 4.f}, {"time", 0.5f}, {"easetype", "easeOutBack"},
//                                {"oncomplete", "Done"}, {"oncompletetarget", other}});
//
// Keys ignore case. Defaults: time 1 s, delay 0, easeOutExpo, no loop, world space
// (scaling is always local). "speed" gives the time as distance over speed.
// Completion sends the "oncomplete" operation to "oncompletetarget" (default: the
// tweened object, with "oncompleteparams" as its argument). Tweens advance in scaled
// time ("ignoretimescale" true: real time) and end quietly with their object.
//
// Targets: "x", "y", "z" for single axes, or a Vec3 under "position", "scale" or
// "rotation" ("position" may also be a SceneObject* whose position is the goal). The
// "by" kinds take the same keys or "amount" as an offset (rotation in degrees).
// Rotation runs through Euler angle values, so a target of 7200 turns twenty times.
// "looptype": "none", "loop" or "pingPong"; a looping tween runs until stopped and
// never completes. Starting a tween of one kind takes the axes it animates over from a
// running tween of the same kind on that object. Start values are read when a tween
// starts running, after its delay. A tween rests while its object is inactive.
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/scene_object.h"

namespace sky {

class Log;
class World;

using TweenValue = std::variant<float, int, bool, Vec3, std::string, SceneObject*>;

class Hash {
  public:
    Hash() = default;
    Hash(std::initializer_list<std::pair<std::string, TweenValue>> kv) : items_(kv) {}
    Hash& set(std::string key, TweenValue v) {
        items_.emplace_back(std::move(key), std::move(v));
        return *this;
    }
    const TweenValue* find(std::string_view key) const; // case-insensitive
    const std::vector<std::pair<std::string, TweenValue>>& items() const { return items_; }

  private:
    std::vector<std::pair<std::string, TweenValue>> items_;
};

enum class Ease {
    linear,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    spring,
    punch
};
// By name, case-insensitive; unknown names give easeOutExpo.
Ease easeByName(std::string_view name);
float evaluateEase(Ease e, float t); // 0..1 -> eased 0..1 (may overshoot)

enum class LoopType { none, loop, pingPong };

class Tweens {
  public:
    Tweens(World& world, Log& log);
    ~Tweens();
    void moveTo(SceneObject& o, const Hash& args);
    void moveBy(SceneObject& o, const Hash& args);
    void scaleTo(SceneObject& o, const Hash& args);
    void rotateTo(SceneObject& o, const Hash& args);
    void rotateBy(SceneObject& o, const Hash& args);
    // Removes the object's tweens (and of its children when `includeChildren`).
    void stop(SceneObject& o, bool includeChildren = false);
    void pause(SceneObject& o);
    void resume(SceneObject& o);
    void pauseAll();
    void resumeAll();
    int count(const SceneObject& o) const;
    int count() const;

    void advance(float scaledDelta, float unscaledDelta); // step 4 of the frame
    void clear();

  private:
    struct Impl;
    Impl* impl_;
};

} // namespace sky
