#pragma once
// The 2D toolkit: HUD units, sprites, text, buttons and the immediate-mode overlay.
#include "platform/engine.h"

namespace sky {

class Ui : public EngineModule {
public:
    explicit Ui(Engine& e) : engine_(e) {}
    ~Ui() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
