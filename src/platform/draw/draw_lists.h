// SPDX-License-Identifier: MIT
#pragma once
// The lists of things the renderer draws. Components add themselves while active and
// enabled; the renderer only reads the lists, so nothing that draws needs to know it.
#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

namespace sky {

class Behaviour;

enum class Drawable { Mesh, Camera, Light, Water, Particles, Terrain, Interpolated, Count };

class DrawLists {
  public:
    void track(Drawable kind, Behaviour* b, bool on) {
        auto& v = lists_[static_cast<int>(kind)];
        auto& in = members_[static_cast<int>(kind)];
        // A level wakes thousands of renderers: joining must not search the list.
        if (on) {
            if (in.insert(b).second) v.push_back(b);
            return;
        }
        if (!in.erase(b)) return;
        // Leaving keeps the order of the rest; scenes end first object first.
        v.erase(std::find(v.begin(), v.end(), b));
        if (onRemoved_) onRemoved_(kind, b);
    }
    const std::vector<Behaviour*>& tracked(Drawable kind) const { return lists_[static_cast<int>(kind)]; }
    // The renderer frees what it built for an entry (a terrain's mesh) when it leaves.
    void setRemovalHook(std::function<void(Drawable, Behaviour*)> hook) { onRemoved_ = std::move(hook); }

  private:
    std::vector<Behaviour*> lists_[static_cast<int>(Drawable::Count)];
    std::unordered_set<const Behaviour*> members_[static_cast<int>(Drawable::Count)];
    std::function<void(Drawable, Behaviour*)> onRemoved_;
};

} // namespace sky
