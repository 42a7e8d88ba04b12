// SPDX-License-Identifier: MIT
#pragma once
// The credits screen (tools/gen_credits.py builds it from the same list as the package's
// copyright file): the game and its licence on the first page, the libraries it is made
// with after it. Opened over the main menu and the pause screen by OpenCredits.
#include "platform/scene/behaviour.h"

namespace skylift {

class CreditsScreen : public sky::Behaviour {
  public:
    void start() override;

    void ShowPage(int page);
    void Next();
    void Prev();
    void Close();

    int page() const { return page_; }
    int pageCount() const;

  private:
    int page_ = 0;
};

} // namespace skylift
