#pragma once
// The SDL2 window: size, fullscreen, focus, screenshots.
#include "platform/engine.h"

namespace sky {

class Window : public EngineModule {
public:
    explicit Window(Engine& e) : engine_(e) {}
    ~Window() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
