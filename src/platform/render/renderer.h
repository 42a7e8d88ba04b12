#pragma once
// The OpenGL 3.3 renderer; reads the scene, never changes it.
#include "platform/engine.h"

namespace sky {

class Renderer : public EngineModule {
public:
    explicit Renderer(Engine& e) : engine_(e) {}
    ~Renderer() override = default;

private:
    Engine& engine_;
};

}  // namespace sky
