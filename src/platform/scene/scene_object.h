// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/op_arg.h"

namespace sky {

class Engine;
class World;
class SceneObject;
class Behaviour;
struct ClassInfo;

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const;
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(math::euler(e)); }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(math::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void setForward(Vec3 f) { setRotation(math::lookRotation(f)); }

    void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));
    void lookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0)) { lookAt(target.position(), worldUp); }
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float deg);

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    Vec3 transformVector(Vec3 v) const;
    Vec3 inverseTransformVector(Vec3 v) const;

    Transform* parent() const { return parent_; }
    // Keeps the world pose unless worldPositionStays is false.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or by a path of names joined by '/'; inactive children count.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int i);

    // Grows whenever this transform or an ancestor changes; services compare it cheaply.
    uint64_t version() const;
    // Changes whenever an object anywhere below this transform is added, taken away,
    // renamed, reordered or destroyed. No two changes anywhere share a value, so a
    // search by name kept with it (ChildLookup) stays right while it reads the same.
    uint64_t structure() const { return structure_; }

  private:
    friend class SceneObject;
    friend class World;
    void touch();
    // This transform and every ancestor: what lies below them changed.
    void restructured();
    static uint64_t nextStructure();
    // The cached world matrix of this transform and all below it is out of date.
    void markDirty() const;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t version_ = 1;
    uint64_t structure_ = nextStructure();
    // The world matrix, kept until this transform or an ancestor changes: a dirty
    // transform's descendants are always dirty too, so marking stops at a dirty one.
    mutable Mat4 world_{1};
    mutable bool worldDirty_ = true;
};

class SceneObject {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    // The engine that made this object's world (for the game's behaviours).
    Engine& engine() const;
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs on-enable / on-disable through the subtree as its active-in-hierarchy changes.
    void setActive(bool active);

    // Kept across scene loads (with its subtree); only root objects can be kept.
    bool keptAcrossLoads() const { return kept_; }
    bool destroyed() const { return destroyPending_ || !life_->alive; }
    bool isPrototype() const { return prototype_; }

    template <class T, class... Args> T& addBehaviour(Args&&... args);
    Behaviour& addBehaviourByClass(const ClassInfo& info);

    template <class T> T* getBehaviour() const;
    template <class T> std::vector<T*> getBehaviours() const;
    template <class T> T* getBehaviourInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getBehavioursInChildren(bool includeInactive = false) const;
    template <class T> T* getBehaviourInParent() const;
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Runs the operation `op` on every behaviour of this object that has one.
    // Returns how many ran; an object with none ignores the message.
    int sendMessage(std::string_view op, const OpArg& arg = {});
    // The same down the subtree (active objects only).
    int broadcastMessage(std::string_view op, const OpArg& arg = {});

    // Path from the root: "UICamera/level_complete_screen".
    std::string path() const;

    const LifeToken& lifeToken() const { return life_; }
    uint32_t id() const { return id_; }

  private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    void attach(std::unique_ptr<Behaviour> b, const ClassInfo& info);
    void propagateActive(bool wasActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool tagIndexed_ = false; // on the world's list of tagged objects
    int layer_ = 0;
    bool activeSelf_ = true;
    bool kept_ = false;
    bool destroyPending_ = false;
    bool prototype_ = false;
    uint32_t id_ = 0;
    uint32_t sceneGeneration_ = 0;
    const SceneObject* poolSource_ = nullptr; // the template a poolable copy came from
    Transform transform_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    LifeToken life_ = std::make_shared<Life>();
};

using ObjectRef = Ref<SceneObject>;

} // namespace sky
