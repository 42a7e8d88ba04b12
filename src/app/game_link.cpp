// SPDX-License-Identifier: MIT
// Anchors the game library; every behaviour registers itself where it is defined.
namespace skylift {
int gameLinkAnchor = 0;
}
