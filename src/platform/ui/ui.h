#pragma once
// The 2D toolkit: HUD units, sprites, text, buttons and the immediate-mode overlay.
#include <vector>

#include "platform/engine.h"
#include "platform/ui/draw_list.h"

namespace sky {

class Ui : public EngineModule {
public:
    explicit Ui(Engine& e) : engine_(e) {}
    ~Ui() override = default;

    // The quads to draw this frame, back to front, overlay last; rebuilt in endFrame.
    const std::vector<UiQuad>& drawList() const { return drawList_; }
    const UiTexture* texture(int id) const {
        for (auto& t : textures_)
            if (t.id == id) return &t;
        return nullptr;
    }
    int textureCount() const { return static_cast<int>(textures_.size()); }

private:
    Engine& engine_;
    std::vector<UiQuad> drawList_;
    std::vector<UiTexture> textures_;
};

}  // namespace sky
