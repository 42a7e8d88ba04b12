// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/time/sequence.h"

namespace sky {

class Behaviour;

// Timed calls by name and timed sequences. Both advance in scaled time and die with
// their behaviour; sequences also stop when the behaviour's object is deactivated.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void invoke(Behaviour& b, std::string_view op, float delay, float repeatRate = -1);
    void cancel(const Behaviour& b, std::string_view op = {});
    bool isInvoking(const Behaviour& b, std::string_view op = {}) const;

    void start(Behaviour& b, Sequence seq);
    void stopAll(const Behaviour& b);

    // Step 4 of the frame.
    void advance(float scaledDelta, float unscaledDelta);
    size_t pendingCalls() const { return calls_.size(); }
    size_t runningSequences() const { return sequences_.size(); }
    void clear();

  private:
    struct Call {
        Ref<Behaviour> owner;
        const Behaviour* key;
        std::string op;
        float remaining;
        float rate;
        bool cancelled = false;
    };
    struct Running {
        Ref<Behaviour> owner;
        const Behaviour* key;
        Sequence::Handle handle;
        bool fresh = true; // started this frame: a next-frame wait resumes next frame
    };
    bool resume(Running& r); // false when finished
    std::vector<Call> calls_;
    std::vector<Call> added_;
    std::vector<Running> sequences_;
    std::vector<Running> addedSeq_;
    bool advancing_ = false;
    Sequence::Handle current_{};
    bool killCurrent_ = false;
};

} // namespace sky
