// SPDX-License-Identifier: MIT
#pragma once
// The task screen's record of the level: the stars its best time earns (as the
// level-complete screen awards them) and that time, or that it was never won.
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/ui/translator.h"

namespace skylift {

class TaskRecord : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> line;               // a text
    std::vector<sky::Ref<sky::SceneObject>> stars; // lit from the first, one per star earned
    std::string never = sky::N_("Not won yet");

    void update() override;

  private:
    int shownFor_ = 0; // the level the record was written for
};

} // namespace skylift
