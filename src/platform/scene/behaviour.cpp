/*
 * Switches a behaviour on and off and runs its operations now, later or as sequences. Timed work
 * goes to the engine's scheduler with this behaviour as its owner, while call runs at once through
 * the class's operation table. The engine is reached through the scene object, so timed work needs
 * an attached behaviour.
 */
#include "platform/scene/behaviour.h"

#include "platform/engine.h"
#include "platform/time/scheduler.h"

namespace sky {

Behaviour::~Behaviour() {
    life_->alive = false;
}

// Before awake or under an inactive object, enabling just stores the flag; enabledCalled_ keeps
// on-enable and on-disable paired.
void Behaviour::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (destroyed_ || !object_) return;
    if (e && !enabledCalled_ && object_->activeInHierarchy() && awoken_)
        engine().onActivated(*this);
    else if (!e && enabledCalled_)
        engine().onDeactivated(*this);
}

void Behaviour::invoke(std::string_view op, float delay) {
    engine().scheduler().invoke(*this, op, delay);
}
void Behaviour::callEvery(std::string_view op, float delay, float interval) {
    engine().scheduler().invoke(*this, op, delay, interval);
}
void Behaviour::cancelInvoke(std::string_view op) {
    engine().scheduler().cancel(*this, op);
}
bool Behaviour::isInvoking(std::string_view op) const {
    return engine().scheduler().isInvoking(*this, op);
}
void Behaviour::startSequence(Sequence seq) {
    // Like the engines this game was made for: nothing starts on an inactive object.
    if (!object_->activeInHierarchy() || destroyed_) return;
    engine().scheduler().start(*this, std::move(seq));
}
void Behaviour::stopAllSequences() {
    engine().scheduler().stopAll(*this);
}

bool Behaviour::call(std::string_view op, const OpArg& arg) {
    const OpInfo* o = class_->findOp(op);
    if (!o) return false;
    o->call(*this, arg);
    return true;
}

} // namespace sky
