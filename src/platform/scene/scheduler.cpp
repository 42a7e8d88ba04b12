// SPDX-License-Identifier: MIT
#include "platform/scene/scheduler.h"

#include <algorithm>

#include "platform/scene/behaviour.h"

namespace sky {

// Runs named operations after a delay and coroutine sequences that pause on waits, both on behalf
// of a behaviour. Each advance first fires the timed calls that are due, then resumes the
// sequences whose wait is over. Work added meanwhile goes to added_ and addedSeq_ and is merged
// later, so the lists being walked do not grow or move. Cancelled calls are flagged and stopped
// sequences lose their handle; advance erases both afterwards.
Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    // The entries hold raw coroutine handles, so clearing the lists without destroying these first
    // would leak the frames.
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    for (auto& r : addedSeq_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
    addedSeq_.clear();
    calls_.clear();
    added_.clear();
}

void Scheduler::invoke(Behaviour& b, std::string_view op, float delay, float rate) {
    // A negative delay counts as 0, which fires in a later advance and not inside this call. A
    // rate of 0 or less means the call runs once.
    Call c{Ref<Behaviour>(&b), &b, std::string(op), std::max(0.f, delay), rate};
    (advancing_ ? added_ : calls_).push_back(std::move(c));
}

// An empty `op` matches every call of the behaviour. Entries are flagged, not erased, because
// advance may be walking the list.
void Scheduler::cancel(const Behaviour& b, std::string_view op) {
    auto match = [&](Call& c) { return c.key == &b && (op.empty() || c.op == op); };
    for (auto& c : calls_)
        if (match(c)) c.cancelled = true;
    for (auto& c : added_)
        if (match(c)) c.cancelled = true;
}

bool Scheduler::isInvoking(const Behaviour& b, std::string_view op) const {
    auto match = [&](const Call& c) {
        return !c.cancelled && c.key == &b && c.owner && (op.empty() || c.op == op);
    };
    return std::any_of(calls_.begin(), calls_.end(), match) ||
           std::any_of(added_.begin(), added_.end(), match);
}

void Scheduler::start(Behaviour& b, Sequence seq) {
    // release() hands the coroutine over, so the scheduler must destroy it from here on.
    Running r{Ref<Behaviour>(&b), &b, seq.release(), true};
    if (!r.handle) return;
    // Runs at once up to its first wait, as callers expect.
    if (!resume(r)) return;
    (advancing_ ? addedSeq_ : sequences_).push_back(r);
}

void Scheduler::stopAll(const Behaviour& b) {
    for (auto* list : {&sequences_, &addedSeq_})
        for (auto& r : *list)
            if (r.key == &b && r.handle) {
                if (r.handle == current_) {
                    killCurrent_ = true; // it is running now: end it when it yields
                    continue;
                }
                r.handle.destroy();
                r.handle = {};
            }
}

bool Scheduler::resume(Running& r) {
    r.handle.promise().wait = {};
    Sequence::Handle outer = current_;
    // A running sequence may start another, which nests this method. Saving and restoring both
    // values keeps a kill meant for the inner one from ending the outer.
    bool outerKill = killCurrent_;
    current_ = r.handle;
    killCurrent_ = false;
    r.handle.resume();
    bool kill = killCurrent_;
    current_ = outer;
    killCurrent_ = outerKill;
    if (r.handle.done() || kill) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    return true;
}

void Scheduler::advance(float dt, float udt) {
    advancing_ = true;
    // With no game time passing, only Realtime waits go on, counted down by `udt`.
    const bool frozen = dt <= 0;
    // Timed calls. Index loop: a call may schedule others (they land in added_).
    if (!frozen) {
        for (size_t i = 0; i < calls_.size(); ++i) {
            Call& c = calls_[i];
            if (c.cancelled || !c.owner) {
                c.cancelled = true;
                continue;
            }
            c.remaining -= dt;
            // A little slack, so that a delay of whole frames does not slip by one
            // through rounding.
            if (c.remaining > 1e-5f) continue;
            Behaviour* b = c.owner.get();
            // Adding the rate keeps the overshoot. With delay and rate 0.5 and steps of 0.2, the
            // call fires at 0.6 with -0.1 left, becomes 0.4, and fires again at 1.0.
            if (c.rate > 0)
                c.remaining += c.rate;
            else
                c.cancelled = true;
            std::string op = c.op; // the call may cancel (and so change) this entry
            b->call(op);
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });
    for (auto& c : added_)
        calls_.push_back(std::move(c));
    added_.clear();

    for (size_t i = 0; i < sequences_.size(); ++i) {
        Running& r = sequences_[i];
        if (!r.handle) continue;
        Behaviour* b = r.owner.get();
        // An inactive owner ends the sequence for good; activating it again does not resume it.
        if (!b || !b->sceneObject().activeInHierarchy()) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        // The wait lives in the coroutine's promise, so its countdown carries over between frames.
        SequenceWait& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case WaitKind::None:
            ready = !frozen;
            break;
        case WaitKind::NextFrame:
            ready = !frozen;
            break;
        case WaitKind::Scaled:
            if (!frozen) {
                w.remaining -= dt;
                ready = w.remaining <= 1e-5f;
            }
            break;
        case WaitKind::Realtime:
            w.remaining -= udt;
            ready = w.remaining <= 0;
            break;
        case WaitKind::Until:
            // A wait without a condition is ready at once, and the condition is not evaluated
            // while frozen.
            ready = !frozen && (!w.until || w.until());
            break;
        }
        if (ready) {
            Running copy = r;
            bool alive = resume(copy);
            // Written back by index; an empty handle marks a finished sequence for the erase
            // below.
            sequences_[i].handle = alive ? copy.handle : Sequence::Handle{};
        }
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
    for (auto& r : addedSeq_)
        if (r.handle) sequences_.push_back(r);
    addedSeq_.clear();
    advancing_ = false;
}

} // namespace sky
