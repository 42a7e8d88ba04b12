#pragma once
#include "platform/scene/behaviour.h"

namespace skylift {

// Hides its object 3.5 s after each showing.
class Deactive : public sky::Behaviour {
public:
    void onEnable() override;
    void OffThis();
};

}  // namespace skylift
