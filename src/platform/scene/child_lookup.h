// SPDX-License-Identifier: MIT
#pragma once
// A descendant found by its path of names ("ArmL/ForearmL") once and then kept, for code
// that reaches the same child every frame. It searches again only when something below
// its base was added, taken away, renamed, reordered or destroyed (Transform::structure),
// and it holds the found object's life token, so it never hands out an object that is gone.
#include <cstdint>
#include <string>

#include "platform/core/ref.h"
#include "platform/scene/scene_object.h"

namespace sky {

class ChildLookup {
  public:
    ChildLookup() = default;
    explicit ChildLookup(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // What base.find(path()) answers now.
    Transform* get(const Transform& base);

  private:
    std::string path_;
    const Transform* base_ = nullptr;
    uint64_t structure_ = 0; // never a real stamp: the first get searches
    Ref<SceneObject> found_;
};

} // namespace sky
