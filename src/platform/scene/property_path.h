// SPDX-License-Identifier: MIT
#pragma once
// Properties of scene objects named by a path, read and written from text: the scene and
// template builder and the automation driver both go through here, so a value that one
// refuses the other refuses too, with the same reason.
//
// A property of an object is one of
//   name  tag  layer  active  activeSelf                  the object's own
//   position  rotation  localPosition  localRotation  localScale
//   CLASS.FIELD                                           a registered field of a behaviour
//   CLASS.enabled                                         a behaviour's switch
// each optionally followed by .COMPONENT (x y z w, r g b a, or an index) for one element
// of a vector. CLASS names a registered class and matches its subclasses too.
//
// Reasons say what is wrong without saying where: a scene file puts its JSON pointer in
// front, the driver its line and the property.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json_read.h"
#include "platform/core/math.h"

namespace sky {

class Behaviour;
class SceneObject;
struct ClassInfo;
struct FieldInfo;
struct RefResolver;

class PropertyPath {
  public:
    // ---- values of the object's own properties ----
    static bool readLayer(const Json& j, int& out, std::string& why);
    static bool readVec3(const Json& j, Vec3& out, std::string& why);
    static bool readBool(const Json& j, bool& out, std::string& why);

    // ---- registered fields ----
    // The first behaviour of `o` that is a `cls` (or, for a name the registry does not
    // know, whose class has that name); null with the reason.
    static Behaviour* findBehaviour(SceneObject& o, std::string_view cls, std::string& why);
    // The field `name` of `cls` or of one of its bases; null with the reason.
    static const FieldInfo* findField(const ClassInfo& cls, std::string_view name, std::string& why);
    // Writes `value` into `f` of `b` through the field's own checks; `refs` turns object
    // paths into objects (null: a reference cannot be resolved). Nothing changes on failure.
    static bool writeField(Behaviour& b, const FieldInfo& f, const Json& value, RefResolver* refs,
                           std::string& why);

    // ---- whole paths ----
    // The object found by `objects` at `objectPath`, and its `property` (empty: every own
    // property and every behaviour's fields).
    static std::optional<Json> get(RefResolver& objects, const std::string& objectPath,
                                   std::string_view property, std::string& why);
    static bool set(RefResolver& objects, const std::string& objectPath, std::string_view property,
                    const Json& value, std::string& why);
    static std::optional<Json> get(SceneObject& o, std::string_view property, std::string& why);
    // References in `value` are resolved by `refs`.
    static bool set(SceneObject& o, std::string_view property, const Json& value, RefResolver* refs,
                    std::string& why);
    // Every own property and, per behaviour (the class name, "#2" on for a second one of a
    // class), "enabled" and its fields.
    static Json state(SceneObject& o);

    // One element of a vector value: COMPONENT as above.
    static std::optional<Json> component(const Json& whole, std::string_view comp, std::string& why);
    static bool withComponent(Json& whole, std::string_view comp, const Json& value, std::string& why);

  private:
    static std::optional<Json> ownProperty(SceneObject& o, std::string_view name);
    static bool setOwnProperty(SceneObject& o, std::string_view name, const Json& value, std::string& why);
};

} // namespace sky
