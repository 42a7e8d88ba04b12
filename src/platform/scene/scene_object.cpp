// SPDX-License-Identifier: MIT
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <atomic>

#include "platform/scene/world.h"

namespace sky {

// ---- Transform ----------------------------------------------------------------------

Vec3 Transform::localEulerAngles() const {
    return math::eulerAngles(localRotation_);
}

// Called after a local value changes. It raises the counter that version() sums and marks the
// cached matrices below as stale.
void Transform::touch() {
    ++version_;
    markDirty();
}

void Transform::markDirty() const {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (const Transform* c : children_)
        c->markDirty();
}

uint64_t Transform::nextStructure() {
    static std::atomic<uint64_t> clock{0};
    // Relaxed order is enough, since fetch_add hands each caller a different number and no other
    // data is published through it. The first value given out is 1.
    return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

// One stamp is drawn and written to this transform and each ancestor. Siblings and descendants
// keep theirs, because nothing below them changed.
void Transform::restructured() {
    const uint64_t s = nextStructure();
    for (Transform* t = this; t; t = t->parent_)
        t->structure_ = s;
}

// Sums the counters up the parent chain, so a moved parent needs no write to its descendants. With
// own counter 3 and parent 5 the result is 8; moving the parent makes it 9.
uint64_t Transform::version() const {
    uint64_t v = version_;
    for (Transform* p = parent_; p; p = p->parent_)
        v += p->version_;
    return v;
}

// Setting the value a transform already has changes nothing: its subtree keeps its world
// matrices (a posed figure sets every limb every frame, most of them as they were).
void Transform::setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    // Normalized before the comparison, so a scaled copy of the current rotation counts as
    // unchanged.
    const Quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    touch();
}

Mat4 Transform::localToWorld() const {
    if (worldDirty_) {
        // Read from right to left: scale, then rotate, then move. With scale 2, no rotation and
        // position (5,0,0), the local point (1,0,0) lands at (7,0,0) in the parent's space.
        Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
        // Asking the parent first cleans every dirty ancestor before this flag is cleared.
        // Clearing it below a dirty ancestor would make markDirty stop early and leave this matrix
        // stale.
        world_ = parent_ ? parent_->localToWorld() * m : m;
        worldDirty_ = false;
    }
    return world_;
}
Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The local position is already in the parent's space, so this transform's own rotation and
    // scale play no part.
    return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1));
}
Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Each ancestor multiplies on the left, so the innermost rotation applies first.
    for (Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}
// Multiplies scales axis by axis and ignores rotation, so the skew of a rotated child under an
// unevenly scaled parent is not expressed.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}
void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}
void Transform::setRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse on the left gives the local
    // part.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, worldUp));
}
void Transform::translate(Vec3 delta, Space space) {
    // Only rotation is applied, so scale does not stretch the distance moved.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}
void Transform::rotate(Vec3 e, Space space) {
    Quat q = math::euler(e);
    // Multiplying on the right turns about the object's own axes; on the left, below, about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}
void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
    Quat q = math::angleAxis(deg, axis);
    // Turns the offset from the pivot, then adds the pivot back. A half turn about y around
    // (1,0,0) takes (3,0,0) to (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
Vec3 Transform::transformPoint(Vec3 p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocal() * Vec4(p, 1));
}
Vec3 Transform::transformVector(Vec3 v) const {
    // A w of 0 leaves out the translation but keeps rotation and scale, unlike transformDirection,
    // which only rotates.
    return Vec3(localToWorld() * Vec4(v, 0));
}
Vec3 Transform::inverseTransformVector(Vec3 v) const {
    return Vec3(worldToLocal() * Vec4(v, 0));
}

void Transform::setParent(Transform* parent, bool stays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // The active state and world pose must be read before the links change, as both depend on the
    // old ancestors.
    bool wasActive = owner_->activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        parent_->restructured();
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->restructured();
    }
    if (stays) {
        setPosition(wp);
        setRotation(wr);
        // The local scale is the old world scale divided by the new parent's, per axis: 6 under a
        // parent of 2 becomes 3. An axis where the parent is 0 takes the world value, which avoids
        // dividing by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the local values did not change, because the new parent alone alters the
    // world matrix.
    touch();
    // Runs last, so that on-enable and on-disable handlers find the object already linked and
    // placed.
    owner_->propagateActive(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

// Takes one path part per level and the first live child of that name, without going back: if two
// children are called "a" and only the second holds "b", "a/b" gives nullptr. An empty path gives
// this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->owner_->destroyed() && c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, and any depth below `other` counts too.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}
int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}
void Transform::setSiblingIndex(int i) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    // Clamped after the removal, so the index refers to the list without this child. In A, B, C,
    // moving A to 1 gives B, A, C, and any index above 2 puts it last.
    i = std::clamp(i, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + i, this);
    parent_->restructured();
}

// ---- SceneObject --------------------------------------------------------------------

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

void SceneObject::setName(std::string n) {
    name_ = std::move(n);
    // Searches by name depend on this name, so results kept by the ancestors must go stale.
    transform_.restructured();
}

void SceneObject::setTag(std::string t) {
    tag_ = std::move(t);
    world_->onTagged(*this);
}

Engine& SceneObject::engine() const {
    return world_->service<Engine>();
}

SceneObject::~SceneObject() {
    // The token is shared, so whoever holds a copy can still read that the object is gone.
    life_->alive = false;
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (!t->owner_->activeSelf_) return false;
    // A prototype never counts as active, whatever its flags, which keeps its behaviours from
    // waking.
    return !prototype_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes. Under an inactive parent both states are false, so the flag
    // is stored and no handler runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    propagateActive(was);
}

void SceneObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    // Copy: handlers may add behaviours or children. Small objects (almost all of them)
    // copy onto the stack, so a pooled projectile wakes without allocating.
    constexpr size_t kInline = 16;
    Behaviour* inlineBs[kInline];
    std::vector<Behaviour*> heapBs;
    Behaviour** bs = inlineBs;
    const size_t nb = behaviours_.size();
    if (nb > kInline) {
        heapBs.resize(nb);
        bs = heapBs.data();
    }
    for (size_t i = 0; i < nb; ++i)
        bs[i] = behaviours_[i].get();
    for (size_t i = 0; i < nb; ++i) {
        Behaviour* b = bs[i];
        // The copy holds plain pointers, so a behaviour destroyed by a handler must stay
        // allocated, with its flag set, until this loop ends.
        if (b->destroyed_) continue;
        if (now) {
            // Each behaviour wakes the first time its object is active, even one added
            // while the object was inactive after an earlier activation.
            if (!b->awoken_) {
                // Set before the call, so a nested activation from awake() cannot wake it twice.
                b->awoken_ = true;
                b->awake();
            }
            // Checked again because awake() may have disabled or destroyed the behaviour, or
            // switched the object off.
            if (b->enabled_ && !b->enabledCalled_ && !b->destroyed_ && activeInHierarchy())
                world_->onActivated(*b);
        } else if (b->enabledCalled_) {
            world_->onDeactivated(*b);
        }
    }
    Transform* inlineKids[kInline];
    std::vector<Transform*> heapKids;
    Transform** kids = inlineKids;
    // Read after the behaviours ran, so children they added are included.
    const size_t nk = transform_.children_.size();
    if (nk > kInline) {
        heapKids.resize(nk);
        kids = heapKids.data();
    }
    for (size_t i = 0; i < nk; ++i)
        kids[i] = transform_.children_[i];
    for (size_t i = 0; i < nk; ++i) {
        Transform* c = kids[i];
        // A child switched off itself was inactive before and stays so; its subtree has nothing to
        // run.
        if (!c->owner_->activeSelf_) continue;
        c->owner_->propagateActive(wasActive);
    }
}

void SceneObject::attach(std::unique_ptr<Behaviour> bp, const ClassInfo& info) {
    Behaviour* b = bp.get();
    // Object and class are set before awake(), which may use them.
    b->object_ = this;
    b->class_ = &info;
    behaviours_.push_back(std::move(bp));
    if (prototype_) return;
    // On an inactive object awake() waits for propagateActive.
    if (activeInHierarchy()) {
        b->awoken_ = true;
        b->awake();
        if (b->enabled_ && !b->enabledCalled_ && activeInHierarchy() && !b->destroyed_)
            world_->onActivated(*b);
    }
}

Behaviour& SceneObject::addBehaviourByClass(const ClassInfo& info) {
    if (!info.create) throw FieldError("class " + info.name + " cannot be created");
    auto p = info.create();
    // The reference stays valid after the move, since only the owning pointer changes hands.
    Behaviour& ref = *p;
    attach(std::move(p), info);
    return ref;
}

// Does not check whether the object is active; broadcastMessage does that for its subtree.
int SceneObject::sendMessage(std::string_view op, const OpArg& arg) {
    int n = 0;
    // Index loop: an operation may add behaviours to this object.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (b->destroyed_) continue;
        if (const OpInfo* o = b->class_->findOp(op)) {
            Ref<Behaviour> keep(b);
            o->call(*b, arg);
            ++n;
        }
    }
    return n;
}

int SceneObject::broadcastMessage(std::string_view op, const OpArg& arg) {
    if (!activeInHierarchy()) return 0;
    int n = sendMessage(op, arg);
    // Copied because an operation may add, remove or reorder children.
    std::vector<Transform*> kids = transform_.children_;
    for (Transform* c : kids)
        n += c->owner_->broadcastMessage(op, arg);
    return n;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent_; t; t = t->parent_)
        p = t->owner_->name_ + "/" + p;
    return p;
}

} // namespace sky
