#include "aircraft/ui_text.h"

#include "platform/scene/behaviour.h"

namespace Aerokit {

namespace {
const sky::FieldInfo* textField(const sky::Behaviour& b) {
    const sky::FieldInfo* f = b.classInfo().findField("text");
    return f && f->set && f->get ? f : nullptr;
}
}  // namespace

bool setUiText(sky::SceneObject* o, const std::string& text) {
    if (!o) return false;
    for (auto& b : o->behaviours())
        if (const sky::FieldInfo* f = textField(*b)) {
            f->set(*b, sky::Json(text), nullptr);
            return true;
        }
    return false;
}

std::string uiText(const sky::SceneObject* o) {
    if (!o) return {};
    for (auto& b : o->behaviours())
        if (const sky::FieldInfo* f = textField(*b)) {
            sky::Json j = f->get(*b);
            return j.is_string() ? j.get<std::string>() : std::string();
        }
    return {};
}

}  // namespace Aerokit
