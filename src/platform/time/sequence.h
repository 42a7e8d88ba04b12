// SPDX-License-Identifier: MIT
#pragma once
// Timed sequences: coroutines owned by a behaviour that wait in scaled seconds.
//
//   sky::Sequence Fade() { co_await sky::seconds(1.f); doIt(); }
//   startSequence(Fade());
//
// A sequence dies with its behaviour, and when the behaviour's object is deactivated.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

enum class WaitKind { None, Scaled, Realtime, NextFrame, Until };

struct SequenceWait {
    WaitKind kind = WaitKind::None;
    float remaining = 0;
    std::function<bool()> until;
};

class Sequence {
  public:
    struct promise_type {
        SequenceWait wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Waits `s` seconds of scaled game time (stands still while the time scale is 0).
inline WaitAwaiter seconds(float s) {
    return {SequenceWait{WaitKind::Scaled, s, {}}};
}
// Waits `s` seconds of real time, whatever the time scale.
inline WaitAwaiter realSeconds(float s) {
    return {SequenceWait{WaitKind::Realtime, s, {}}};
}
// Waits for the next frame.
inline WaitAwaiter nextFrame() {
    return {SequenceWait{WaitKind::NextFrame, 0, {}}};
}
// Waits until `pred` holds, checked once a frame.
inline WaitAwaiter until(std::function<bool()> pred) {
    return {SequenceWait{WaitKind::Until, 0, std::move(pred)}};
}

} // namespace sky
