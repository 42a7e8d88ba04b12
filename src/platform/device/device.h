#pragma once
// Vibration, links, quitting and screen orientation.
#include "platform/engine.h"

namespace sky {

class Device : public EngineModule {
public:
    explicit Device(Engine& e) : engine_(e) {}
    ~Device() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
