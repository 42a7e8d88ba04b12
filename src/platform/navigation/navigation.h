#pragma once
// Navigation meshes and path-finding agents, over Recast/Detour.
#include "platform/engine.h"

namespace sky {

class Navigation : public EngineModule {
public:
    explicit Navigation(Engine& e) : engine_(e) {}
    ~Navigation() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
