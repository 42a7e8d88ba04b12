// SPDX-License-Identifier: MIT
#include "platform/scene/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine_module.h"
#include "platform/core/random.h"
#include "platform/scene/scene_manager.h"

namespace sky {

// Owns the scene objects and takes them through their life: created or copied as inert prototypes,
// adopted into the scene, ticked, then destroyed or parked for reuse. Other lists hold raw
// pointers into the owned objects, so destruction runs in two stages: handlers run and life tokens
// die first, and flushDestroys frees the memory once those lists are purged. Activation feeds the
// tick lists and the start queue, while deactivation only marks them dirty for a later compaction.
// Pooled copies skip the freeing and return through instantiate.
World::World(uint64_t seed) : rng_(seed) {}

World::~World() {
    // The services are gone by now; the engine destroyed the objects while they were not.
    modules_.clear();
    // With no modules and no templates left to call, the teardown below touches only the world's
    // own objects.
    templates_ = nullptr;
    destroyAll();
}

void World::missingService(const char* asked) {
    std::fprintf(stderr, "world: %s: no such service was provided to this world\n", asked);
    // Must not return: service() dereferences the slot right after this call.
    std::abort();
}

float World::randomRange(float lo, float hi) {
    return randomFloat(rng_, lo, hi);
}
int World::randomRange(int lo, int hi) {
    return randomInt(rng_, lo, hi);
}

void World::destroyAll() {
    // Behaviours' on-destroy may reach services: the engine calls this before they go.
    for (SceneObject* o : objects_)
        o->kept_ = false;
    clearScene();
    // clearScene ends by resetting this flag. It is raised again so that destroyNow does not park
    // what is left, such as objects that an on-destroy handler created during the clearing.
    unloading_ = true;
    for (SceneObject* o : std::vector<SceneObject*>(objects_))
        destroyNow(*o);
    flushDestroys();
}

void World::advanceDelayedDestroys(float scaled) {
    if (scaled > 0)
        for (auto& d : delayedDestroys_) {
            // A delay of 0.5 with steps of 0.2 leaves 0.3, then 0.1, then falls below zero, so the
            // third step queues the object. destroy() without a delay only touches destroyQueue_,
            // so this loop's vector does not change under it.
            d.remaining -= scaled;
            if (d.remaining <= 0 && d.target) destroy(*d.target);
        }
    // Runs even when no time passed, to drop entries whose target has gone by another way.
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target || d.remaining <= 0; });
}

// ---- objects ------------------------------------------------------------------------

void World::registerObject(SceneObject& o) {
    // Ids rise in creation order, and objects_ is appended in the same order; the tag searches
    // rely on both.
    o.id_ = nextId_++;
    o.sceneGeneration_ = sceneGeneration_;
    objects_.push_back(&o);
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    auto p = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *p;
    owned_.push_back(std::move(p));
    registerObject(o);
    if (parent) {
        // A child built under a template is inert like its parent, until adopt clears the flag for
        // the whole subtree.
        o.prototype_ = parent->prototype_;
        o.transform_.setParent(&parent->transform(), false);
    }
    return o;
}

SceneObject& World::createPrototype(std::string name) {
    auto p = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *p;
    o.prototype_ = true;
    owned_.push_back(std::move(p));
    registerObject(o);
    return o;
}

static bool nameMatchesPath(const SceneObject& o, std::string_view path) {
    // "a/b/c": o is c, its parent b, and b's parent a (which must be a root).
    const Transform* t = &o.transform();
    while (true) {
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // t is null when the path has more names than the object has ancestors.
        if (!t || t->sceneObject().name() != last) return false;
        if (slash == std::string_view::npos) return t->parent() == nullptr;
        path = path.substr(0, slash);
        t = t->parent();
    }
}

SceneObject* World::find(std::string_view n) const {
    // Decided before the leading slash is removed: "/Door" counts as a path and matches only a
    // root named Door, while plain "Door" matches an object at any depth.
    bool isPath = n.find('/') != std::string_view::npos;
    if (!n.empty() && n[0] == '/') n.remove_prefix(1);
    for (SceneObject* o : objects_) {
        if (o->prototype_ || o->destroyed() || !o->activeInHierarchy()) continue;
        if (isPath ? nameMatchesPath(*o, n) : o->name() == n) return o;
    }
    return nullptr;
}

// Unlike find, a single name is a path here too, so "Door" matches only a root.
SceneObject* World::findPath(std::string_view n) const {
    if (!n.empty() && n[0] == '/') n.remove_prefix(1);
    for (SceneObject* o : objects_) {
        if (o->prototype_ || o->destroyed()) continue;
        if (nameMatchesPath(*o, n)) return o;
    }
    return nullptr;
}

void World::onTagged(SceneObject& o) {
    // The flag keeps an object from being listed twice. An object stays listed when its tag
    // changes later, so the searches compare the current tag again.
    if (o.tagIndexed_ || o.tag_ == "Untagged") return;
    o.tagIndexed_ = true;
    tagged_.push_back(&o);
}

// tagged_ is in the order objects first got a tag, not in creation order, so the whole list is
// scanned for the lowest id: if object 7 was tagged before object 3, the answer is still 3. For
// "Untagged" the search walks objects_, already in id order, and can stop at the first match.
SceneObject* World::findWithTag(std::string_view tag) const {
    const bool untagged = tag == "Untagged";
    SceneObject* found = nullptr;
    // The first in the scene's order, as a walk of the whole scene would find it.
    for (SceneObject* o : untagged ? objects_ : tagged_)
        if (!o->prototype_ && !o->destroyed() && o->tag() == tag && o->activeInHierarchy() &&
            (!found || o->id() < found->id())) {
            found = o;
            if (untagged) break;
        }
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    findAllWithTag(tag, out);
    return out;
}

void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    const bool untagged = tag == "Untagged";
    out.clear();
    for (SceneObject* o : untagged ? objects_ : tagged_)
        if (!o->prototype_ && !o->destroyed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    // Only tagged_ can be out of id order; a walk of objects_ yields sorted results already.
    if (!untagged)
        std::sort(out.begin(), out.end(), [](SceneObject* a, SceneObject* b) { return a->id() < b->id(); });
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : objects_)
        if (!o->prototype_ && !o->destroyed() && !o->transform().parent()) out.push_back(o);
    return out;
}

namespace {
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        collect(c->sceneObject(), out);
}
} // namespace

// Lists are lent as a stack: each borrowList needs one returnList, last lent first returned, on
// every way out of the caller. Returning only lowers the depth, so a list keeps its capacity for
// the next walk, and a reference to it must not be used afterwards because the next borrower
// clears it.
std::vector<SceneObject*>& World::borrowList() {
    if (listDepth_ == lists_.size()) lists_.emplace_back().reserve(32);
    auto& v = lists_[listDepth_++];
    v.clear();
    return v;
}
void World::returnList() {
    --listDepth_;
}

// True only for a root prototype in whose whole subtree every behaviour not yet destroyed is
// reusable. One behaviour that is not, however deep, sends all copies of this template down the
// unpooled way.
bool World::poolable(const SceneObject& original) const {
    if (!original.prototype_ || original.transform_.parent_) return false;
    // Templates only: their copies are what projectiles and effects are made of.
    struct Walk {
        static bool ok(const SceneObject& o) {
            for (auto& b : o.behaviours_)
                if (!b->destroyed_ && !b->reusable()) return false;
            for (const Transform* c : o.transform_.children_)
                if (!ok(c->sceneObject())) return false;
            return true;
        }
    };
    return Walk::ok(original);
}

SceneObject* World::reuse(const SceneObject& original) {
    for (size_t i = pool_.size(); i-- > 0;) {
        if (pool_[i].first != &original) continue;
        SceneObject* root = pool_[i].second;
        // Fills the gap with the last entry. The search runs backwards, so that entry has been
        // looked at already and none is missed when the loop goes on.
        pool_[i] = pool_.back();
        pool_.pop_back();
        auto& src = borrowList();
        auto& dst = borrowList();
        collect(const_cast<SceneObject&>(original), src);
        collect(*root, dst);
        // Both lists are in the same depth-first order, so index k names matching objects. The
        // field copy below goes through the source's class, so the behaviours must agree in number
        // and class at each index.
        bool same = src.size() == dst.size();
        for (size_t k = 0; same && k < src.size(); ++k) {
            same = src[k]->behaviours_.size() == dst[k]->behaviours_.size();
            for (size_t j = 0; same && j < src[k]->behaviours_.size(); ++j)
                same = src[k]->behaviours_[j]->class_ == dst[k]->behaviours_[j]->class_;
        }
        if (!same) {
            // Something rearranged the parked copy: let it go for good.
            returnList();
            returnList();
            root->poolSource_ = nullptr;
            // The parked copy is still marked as a prototype, so this takes the full destruction
            // and the next flushDestroys frees it.
            destroyNow(*root);
            continue;
        }
        // A reference to an object inside the template becomes its counterpart in the copy; one
        // that points outside stays as it is.
        auto remap = [&](SceneObject* o) -> SceneObject* {
            for (size_t k = 0; k < src.size(); ++k)
                if (src[k] == o) return dst[k];
            return o;
        };
        for (size_t k = 0; k < src.size(); ++k) {
            SceneObject* s = src[k];
            SceneObject* d = dst[k];
            d->name_ = s->name_;
            d->tag_ = s->tag_;
            onTagged(*d);
            d->layer_ = s->layer_;
            // The root of a copy is active even when the template's own flag is off; children keep
            // the flag they have in the template.
            d->activeSelf_ = k == 0 ? true : s->activeSelf_;
            d->destroyPending_ = false;
            d->transform_.restructured();
            d->transform_.localPosition_ = s->transform_.localPosition_;
            d->transform_.localRotation_ = s->transform_.localRotation_;
            d->transform_.localScale_ = s->transform_.localScale_;
            d->transform_.touch();
            for (size_t j = 0; j < s->behaviours_.size(); ++j) {
                Behaviour* sb = s->behaviours_[j].get();
                Behaviour* db = d->behaviours_[j].get();
                for (const ClassInfo* c = sb->class_; c; c = c->base)
                    for (auto& f : c->fields)
                        f.copy(*sb, *db, remap);
                db->enabled_ = sb->enabled_;
                // Back to the state of a behaviour never used, so that activation queues its start
                // again. onReuse comes last, with this behaviour's fields filled in, but while the
                // copy is still inert and has no parent.
                db->started_ = false;
                db->startQueued_ = false;
                db->awoken_ = false;
                db->destroyed_ = false;
                db->onReuse();
            }
        }
        returnList();
        returnList();
        ++reused_;
        return root;
    }
    return nullptr;
}

// Takes the place of destroyNow's teardown for a pooled copy: the behaviours get the same
// on-disable and on-destroy calls, but the objects stay in owned_ and objects_ as prototypes,
// which hides them from searches. The entry in pool_ is keyed by the template the copy was made
// from.
void World::park(SceneObject& root) {
    auto& all = borrowList();
    collect(root, all);
    for (SceneObject* o : all)
        for (auto& b : o->behaviours_)
            if (b->enabledCalled_) onDeactivated(*b);
    // Nobody may reach the parked copy through an old handle: a handle that is still held
    // keeps the old token, which dies here; an unobserved token is simply kept.
    std::erase_if(delayedDestroys_, [&root](const DelayedDestroy& d) { return d.target.get() == &root; });
    auto renew = [](LifeToken& t) {
        // A count of 1 means only the object itself holds the token, so it can stay and no
        // allocation is needed. At 2 or more someone else holds a handle: the old token is marked
        // dead for them, and the object gets a new one.
        if (t.use_count() > 1) {
            t->alive = false;
            t = std::make_shared<Life>();
        }
    };
    for (SceneObject* o : all)
        for (auto& b : o->behaviours_) {
            if (b->destroyed_) continue;
            if (b->awoken_) b->onDestroy();
            b->awoken_ = false; // its on-destroy ran; a final destroy must not run it again
        }
    // After every on-destroy, which may let go of handles to its neighbours.
    for (SceneObject* o : all)
        for (auto& b : o->behaviours_)
            if (!b->destroyed_) renew(b->life_);
    for (SceneObject* o : all) {
        renew(o->life_);
        o->prototype_ = true;
        o->destroyPending_ = false;
        o->transform_.restructured();
    }
    if (Transform* p = root.transform_.parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &root.transform_), c.end());
        p->restructured();
        root.transform_.parent_ = nullptr;
    }
    returnList();
    pool_.emplace_back(root.poolSource_, &root);
    listsDirty_ = true;
}

// The copy is made or taken back inert, then parented, and adopted last, so awake already finds it
// in its place in the tree. When a poolable template has no parked copy to offer, a new one is
// built and remembers its template in poolSource_, which later makes destroyNow park it.
SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    if (poolable(original)) {
        SceneObject* root = reuse(original);
        if (!root) {
            root = &copyAsPrototype(original);
            root->poolSource_ = &original;
        }
        if (parent) root->transform_.setParent(&parent->transform_, false);
        adopt(*root);
        return *root;
    }
    SceneObject& root = copyAsPrototype(original);
    if (parent) root.transform_.setParent(&parent->transform_, false);
    adopt(root);
    return root;
}

SceneObject& World::copyAsPrototype(const SceneObject& original) {
    // The whole copy is built inert first, so awake sees every field and child.
    std::vector<SceneObject*> src;
    collect(const_cast<SceneObject&>(original), src);
    std::vector<SceneObject*> dst;
    dst.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        SceneObject* s = src[i];
        SceneObject& d = createPrototype(s->name());
        d.tag_ = s->tag_;
        onTagged(d);
        d.layer_ = s->layer_;
        // A copy of a template starts active; a copy of a live scene object keeps that object's
        // own flag.
        d.activeSelf_ = i == 0 ? (original.prototype_ ? true : s->activeSelf_) : s->activeSelf_;
        d.transform_.localPosition_ = s->transform_.localPosition_;
        d.transform_.localRotation_ = s->transform_.localRotation_;
        d.transform_.localScale_ = s->transform_.localScale_;
        if (i > 0) {
            // collect puts parents before their children, so the parent's copy is already in dst.
            // With src holding A, B, C and C a child of B, the step i = 2 finds pi = 1 and hangs
            // the new object under dst[1].
            size_t pi = static_cast<size_t>(
                std::find(src.begin(), src.end(), &s->transform_.parent()->sceneObject()) - src.begin());
            d.transform_.parent_ = &dst[pi]->transform_;
            dst[pi]->transform_.children_.push_back(&d.transform_);
            dst[pi]->transform_.restructured();
        }
        dst.push_back(&d);
    }
    auto remap = [&](SceneObject* o) -> SceneObject* {
        auto it = std::find(src.begin(), src.end(), o);
        return it == src.end() ? o : dst[static_cast<size_t>(it - src.begin())];
    };
    // Every behaviour of the copy exists before any field is copied, so a reference from
    // a parent to a behaviour of its child finds its copy.
    std::vector<std::pair<const Behaviour*, Behaviour*>> made;
    for (size_t i = 0; i < src.size(); ++i) {
        for (auto& sb : src[i]->behaviours_) {
            // A behaviour whose class has no create function cannot be copied and is left out of
            // the new object.
            if (sb->destroyed_ || !sb->class_->create) continue;
            auto nb = sb->class_->create();
            nb->object_ = dst[i];
            nb->class_ = sb->class_;
            nb->enabled_ = sb->enabled_;
            made.emplace_back(sb.get(), nb.get());
            dst[i]->behaviours_.push_back(std::move(nb));
        }
    }
    for (auto& [sb, nb] : made)
        for (const ClassInfo* c = sb->class_; c; c = c->base)
            for (auto& f : c->fields)
                f.copy(*sb, *nb, remap);
    return *dst[0];
}

void World::adopt(SceneObject& root) {
    auto& all = borrowList();
    collect(root, all);
    for (SceneObject* d : all) {
        d->prototype_ = false;
        // A subtree may have been built while an earlier scene ran. If it was made in generation 4
        // and clearScene has since moved on to 5, it joins as 5.
        d->sceneGeneration_ = sceneGeneration_;
    }
    returnList();
    // Join the scene: awake and on-enable run now, top-down.
    if (root.activeInHierarchy()) root.propagateActive(false);
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    // Place the copy before it wakes, so awake and on-enable see the final pose.
    Vec3 keepPos = original.transform_.localPosition_;
    Quat keepRot = original.transform_.localRotation_;
    auto& orig = const_cast<SceneObject&>(original);
    bool wasProto = orig.prototype_;
    orig.prototype_ = true; // keep the original inert while borrowing its pose
    orig.transform_.localPosition_ = position;
    orig.transform_.localRotation_ = rotation;
    // Parent pose applies after: convert the world pose into the parent's space.
    if (parent) {
        // With an unrotated, unscaled parent at (10, 0, 0), a wanted position of (12, 0, 0)
        // becomes (2, 0, 0) locally, which lands at 12 again once the copy hangs under that
        // parent.
        orig.transform_.localPosition_ = parent->transform().inverseTransformPoint(position);
        orig.transform_.localRotation_ = glm::inverse(parent->transform().rotation()) * rotation;
    }
    orig.prototype_ = wasProto;
    SceneObject& copy = instantiate(original, parent);
    orig.transform_.localPosition_ = keepPos;
    orig.transform_.localRotation_ = keepRot;
    orig.transform_.markDirty();
    return copy;
}

// Nothing is torn down here: the object is only flagged and queued, and its handlers run in
// flushDestroys. A delayed destroy holds a handle instead of a raw pointer, since the object may
// go before its time is up.
void World::destroy(SceneObject& o, float delay) {
    if (o.destroyed()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(&o), delay});
        return;
    }
    o.destroyPending_ = true;
    o.transform_.restructured();
    destroyQueue_.push_back(&o);
}

void World::destroy(Behaviour& b) {
    if (b.destroyed_) return;
    // The same behaviour may be queued twice; flushDestroys skips it the second time because
    // destroyed_ is set by then.
    behaviourDestroyQueue_.push_back(&b);
}

void World::keepAcrossLoads(SceneObject& o) {
    // The mark goes on the root because clearScene decides by roots alone, so keeping a child
    // keeps its whole tree.
    Transform& r = o.transform().root();
    r.sceneObject().kept_ = true;
}

// ---- activation and tick lists --------------------------------------------------------

void World::onActivated(Behaviour& b) {
    b.enabledCalled_ = true;
    const ClassInfo& c = *b.class_;
    // A behaviour still listed from before a disable in this frame keeps its place.
    auto list = [&b](bool has, std::vector<Behaviour*>& v, uint8_t bit) {
        // The bit tells that b is in the list already. Disabled and enabled again before the next
        // compaction, b is still there, and a second entry would tick it twice a frame.
        if (!has || (b.listed_ & bit)) return;
        v.push_back(&b);
        b.listed_ |= bit;
    };
    list(c.hasUpdate, updates_, 1);
    list(c.hasFixedUpdate, fixedUpdates_, 2);
    list(c.hasLateUpdate, lateUpdates_, 4);
    list(c.hasGui, guis_, 8);
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
    b.onEnable();
}

// Leaves the tick lists alone and only marks them dirty, because this may be called from a step
// while tick is walking one of them; tick skips the entry by its enabledCalled_ flag.
void World::onDeactivated(Behaviour& b) {
    b.enabledCalled_ = false;
    listsDirty_ = true;
    b.onDisable();
    // Sequences stop with their object, as game code expects.
    if (!b.sceneObject().activeInHierarchy()) scheduler_.stopAll(b);
}

void World::compactLists() {
    if (!listsDirty_) return;
    auto compact = [](std::vector<Behaviour*>& v, uint8_t bit) {
        std::erase_if(v, [bit](Behaviour* b) {
            if (b->enabledCalled_ && !b->destroyed_) return false;
            // Clearing the bit lets the next activation list the behaviour again. With update and
            // gui listed the mask is 1 + 8 = 9, and leaving the gui list makes it 1.
            b->listed_ &= static_cast<uint8_t>(~bit);
            return true;
        });
    };
    compact(updates_, 1);
    compact(fixedUpdates_, 2);
    compact(lateUpdates_, 4);
    compact(guis_, 8);
    listsDirty_ = false;
}

void World::runStarts() {
    // Index loop: a start may activate more behaviours.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // A pooled copy that is parked and taken back before this runs can stand in the queue
        // twice; started_ keeps its start from running again.
        if (b->destroyed_ || b->started_) continue;
        if (!b->enabledCalled_) {
            // Waits until it is active again.
            b->startQueued_ = false;
            continue;
        }
        // Set before the call, so that a behaviour which disables and enables itself inside start
        // is not queued for another one.
        b->started_ = true;
        b->start();
    }
    startQueue_.clear();
}

void World::tick(std::vector<Behaviour*>& list, void (Behaviour::*step)()) {
    // Behaviours added during the loop are ticked from the next frame on.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Checked at each turn, since an earlier behaviour's step may have disabled or destroyed
        // this one. A behaviour whose start has not run yet is passed over too.
        if (!b->enabledCalled_ || b->destroyed_ || !b->started_) continue;
        (b->*step)();
    }
}

// ---- destruction ----------------------------------------------------------------------

void World::destroyNow(SceneObject& root) {
    // Parks only a copy that came from a poolable template, outside a scene teardown. A prototype
    // is destroyed for real, which includes copies already parked.
    if (root.poolSource_ && !unloading_ && !root.prototype_) {
        park(root);
        return;
    }
    std::vector<SceneObject*> all;
    collect(root, all);
    // on-disable then on-destroy, children after parents, like the engines game code expects.
    for (SceneObject* o : all)
        for (auto& b : o->behaviours_)
            if (b->enabledCalled_) onDeactivated(*b);
    for (SceneObject* o : all) {
        for (auto& b : o->behaviours_) {
            if (b->destroyed_) continue;
            // An object that never woke gets no on-destroy, and park has cleared the flag on
            // copies whose handler already ran.
            if (b->awoken_) b->onDestroy();
            b->destroyed_ = true;
            b->life_->alive = false;
        }
        o->destroyPending_ = true;
        // Handles see the object as gone from here on, but its memory stays until flushDestroys,
        // so the modules told below can still read it.
        o->life_->alive = false;
        deadObjects_ = true;
        for (EngineModule* m : modules_)
            m->onObjectDestroyed(*o);
    }
    if (Transform* p = root.transform_.parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &root.transform_), c.end());
        p->restructured();
        root.transform_.parent_ = nullptr;
        root.transform_.markDirty();
    }
    listsDirty_ = true;
}

void World::flushDestroys() {
    // On-destroy handlers may destroy more, objects or behaviours: go on until both
    // queues are empty, so nothing queued here outlives the memory freed below.
    while (!behaviourDestroyQueue_.empty() || !destroyQueue_.empty()) {
        // Destroying one behaviour alone. Index loop: the queue may grow.
        for (size_t i = 0; i < behaviourDestroyQueue_.size(); ++i) {
            Behaviour* b = behaviourDestroyQueue_[i];
            if (b->destroyed_) continue;
            if (b->enabledCalled_) onDeactivated(*b);
            if (b->awoken_) b->onDestroy();
            b->destroyed_ = true;
            b->life_->alive = false;
            listsDirty_ = true;
            deadBehaviours_ = true;
        }
        behaviourDestroyQueue_.clear();
        for (size_t i = 0; i < destroyQueue_.size(); ++i) {
            SceneObject* o = destroyQueue_[i];
            // Already gone with a parent that stood earlier in the queue.
            if (!o->life_->alive) continue;
            destroyNow(*o);
        }
        destroyQueue_.clear();
    }
    // Must come before anything is freed: the tick lists hold raw pointers, and the compaction
    // reads each behaviour's flags.
    compactLists();
    // Parked copies set neither flag, so a frame that only parked objects ends here.
    if (!deadBehaviours_ && !deadObjects_) return;
    // Nothing may keep a pointer to what is freed now.
    std::erase_if(startQueue_, [](Behaviour* b) { return b->destroyed_; });
    // Only for behaviours destroyed alone, whose objects may live on; the others are freed
    // together with their object below.
    if (deadBehaviours_)
        for (auto& o : owned_)
            std::erase_if(o->behaviours_, [](auto& b) { return b->destroyed_; });
    deadBehaviours_ = false;
    if (!deadObjects_) return;
    deadObjects_ = false;
    // owned_ goes last: the tests on objects_ and tagged_ read each object's life token, which
    // must still be in memory.
    std::erase_if(objects_, [](SceneObject* o) { return !o->life_->alive; });
    std::erase_if(tagged_, [](SceneObject* o) { return !o->life_->alive; });
    std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& o) { return !o->life_->alive; });
}

void World::clearScene(const std::vector<SceneObject*>& spare) {
    unloading_ = true;
    // Only the pointers are dropped here. The parked copies are still in objects_ as root
    // prototypes, so the loop below destroys them, and with unloading_ set nothing is parked
    // again.
    pool_.clear();
    // Walks a snapshot, because an on-destroy handler may create objects and so grow objects_.
    for (SceneObject* o : std::vector<SceneObject*>(objects_)) {
        if (!o->life_->alive || o->transform().parent()) continue;
        // Being kept protects live objects only; a prototype survives through spare alone.
        if (o->kept_ && !o->prototype_) continue;
        if (std::find(spare.begin(), spare.end(), o) != spare.end()) continue;
        destroyNow(*o);
    }
    flushDestroys();
    delayedDestroys_.clear();
    if (templates_) templates_->clear();
    for (EngineModule* m : modules_)
        m->onSceneUnloaded();
    ++sceneGeneration_;
    unloading_ = false;
}

} // namespace sky
