// SPDX-License-Identifier: MIT
#pragma once
namespace sky {
class Engine;
}

namespace skylift {
// The front-end screens hold the phone in landscape-left every frame.
void forceLandscape(sky::Engine& engine);
} // namespace skylift
