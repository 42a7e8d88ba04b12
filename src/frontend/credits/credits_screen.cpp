// SPDX-License-Identifier: MIT
#include "frontend/credits/credits_screen.h"

#include <string>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"

namespace skylift {

namespace {

// Shows one credits page at a time by activating one child of "Pages" and deactivating its
// siblings. start, Next and Prev all go through ShowPage, which checks the range, records the page
// and refreshes the page number and both buttons. Texts and buttons that are not found are
// skipped.
sky::TextMesh* textAt(sky::Transform& root, const std::string& path) {
    sky::Transform* t = root.find(path);
    return t ? t->sceneObject().getBehaviour<sky::TextMesh>() : nullptr;
}

} // namespace

// Counted afresh from the children on each call, so adding a page needs no change here.
int CreditsScreen::pageCount() const {
    sky::Transform* pages = transform().find("Pages");
    return pages ? pages->childCount() : 0;
}

void CreditsScreen::start() {
    if (sky::TextMesh* v = textAt(transform(), "Pages/Page0/Version"))
        v->setText(engine().ui().translator().fill("Version {}", {SKYLIFT_VERSION}));
    ShowPage(0);
}

void CreditsScreen::ShowPage(int page) {
    const int n = pageCount();
    // Next on the last page and Prev on the first end here with nothing changed, so neither needs
    // its own check. A count of 0 also covers a missing "Pages", which is dereferenced below.
    if (n == 0 || page < 0 || page >= n) return;
    page_ = page;
    sky::Transform* pages = transform().find("Pages");
    for (int i = 0; i < n; ++i)
        pages->child(i)->sceneObject().setActive(i == page);
    // Pages count from 0 but are shown from 1: page 1 of five reads "2 / 5".
    if (sky::TextMesh* t = textAt(transform(), "PageNumber"))
        t->setText(std::to_string(page + 1) + " / " + std::to_string(n));
    // At either end the button that leads nowhere is greyed out rather than hidden, so
    // the row keeps its shape and the focus ring has somewhere to stay.
    if (sky::Transform* prev = transform().find("Prev"))
        if (auto* b = prev->sceneObject().getBehaviour<sky::Button>()) b->setInteractable(page > 0);
    // With five pages Next is disabled at page 4; with a single page both buttons are.
    if (sky::Transform* next = transform().find("Next"))
        if (auto* b = next->sceneObject().getBehaviour<sky::Button>()) b->setInteractable(page + 1 < n);
}

void CreditsScreen::Next() {
    ShowPage(page_ + 1);
}

void CreditsScreen::Prev() {
    ShowPage(page_ - 1);
}

void CreditsScreen::Close() {
    engine().destroy(sceneObject());
}

SKY_CLASS(CreditsScreen, r) {
    r.op("ShowPage", &CreditsScreen::ShowPage);
    r.op("Next", &CreditsScreen::Next);
    r.op("Prev", &CreditsScreen::Prev);
    r.op("Close", &CreditsScreen::Close);
}

} // namespace skylift
