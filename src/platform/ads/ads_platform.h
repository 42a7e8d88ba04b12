#pragma once
// The two ad network SDK interfaces and their simulated networks.
#include "platform/engine.h"

namespace sky {

class AdsPlatform : public EngineModule {
public:
    explicit AdsPlatform(Engine& e) : engine_(e) {}
    ~AdsPlatform() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
