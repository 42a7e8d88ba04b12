// Placeholder until the tween library lands: tweens jump to their target at once.
#include "platform/tween/tweens.h"

namespace sky {
struct Tweens::Impl {};
// Finds no key in any hash, so every lookup a caller makes comes back as a null pointer to be
// checked.
const TweenValue* Hash::find(std::string_view) const { return nullptr; }
Ease easeByName(std::string_view) { return Ease::easeOutExpo; }
// The ease is ignored and progress stays linear: t of 0.25 gives 0.25 for whichever curve
// easeByName returned.
float evaluateEase(Ease, float t) { return t; }
Tweens::Tweens(Engine&) : impl_(nullptr) {}
Tweens::~Tweens() = default;
void Tweens::moveTo(SceneObject&, const Hash&) {}
void Tweens::moveBy(SceneObject&, const Hash&) {}
void Tweens::scaleTo(SceneObject&, const Hash&) {}
void Tweens::rotateTo(SceneObject&, const Hash&) {}
void Tweens::rotateBy(SceneObject&, const Hash&) {}
void Tweens::stop(SceneObject&, bool) {}
void Tweens::pause(SceneObject&) {}
void Tweens::resume(SceneObject&) {}
void Tweens::pauseAll() {}
void Tweens::resumeAll() {}
// No tween is ever recorded, so both counts are 0 even straight after a moveTo.
int Tweens::count(const SceneObject&) const { return 0; }
int Tweens::count() const { return 0; }
void Tweens::advance(float, float) {}
void Tweens::clear() {}
}  // namespace sky
