// SPDX-License-Identifier: MIT
#include "platform/scene/behaviour.h"

#include "platform/scene/world.h"

namespace sky {

// Passes a behaviour's requests on: enabling and disabling to its world, timed operations and
// sequences to the world's scheduler with the behaviour as owner, and direct calls to the
// operation its class lists. Its destructor marks the shared life token dead, which holders of the
// token can still read.
Behaviour::~Behaviour() {
    life_->alive = false;
}

void Behaviour::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (destroyed_ || !object_) return;
    // On an inactive or not yet awoken object only the flag changes. enabledCalled_ keeps a second
    // on-enable, or an unmatched on-disable, from being asked for.
    if (e && !enabledCalled_ && object_->activeInHierarchy() && awoken_)
        world().onActivated(*this);
    else if (!e && enabledCalled_)
        world().onDeactivated(*this);
}

void Behaviour::invoke(std::string_view op, float delay) {
    world().scheduler().invoke(*this, op, delay);
}
void Behaviour::callEvery(std::string_view op, float delay, float interval) {
    world().scheduler().invoke(*this, op, delay, interval);
}
void Behaviour::cancelInvoke(std::string_view op) {
    world().scheduler().cancel(*this, op);
}
bool Behaviour::isInvoking(std::string_view op) const {
    return world().scheduler().isInvoking(*this, op);
}
void Behaviour::startSequence(Sequence seq) {
    // Like the engines this game was made for: nothing starts on an inactive object.
    if (!object_->activeInHierarchy() || destroyed_) return;
    world().scheduler().start(*this, std::move(seq));
}
void Behaviour::stopAllSequences() {
    world().scheduler().stopAll(*this);
}

bool Behaviour::call(std::string_view op, const OpArg& arg) {
    const OpInfo* o = class_->findOp(op);
    if (!o) return false;
    o->call(*this, arg);
    return true;
}

} // namespace sky
