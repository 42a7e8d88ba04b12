// SPDX-License-Identifier: MIT
// Contacts into events: the pairs touching after a step, compared with the last step's,
// become trigger enter, stay and exit and collision enter calls, delivered once the
// step is over so that a handler may change the scene.
#include "platform/physics/physics_impl.h"

#include <deque>

#include "platform/scene/world.h"

namespace sky {

// Rebuilds the list of touching pairs from Bullet's manifolds, then merges it against the last
// step's list to fill events; no handler runs here, deliver does that afterwards. The raw collider
// pointers kept in pairs must be live when the merge reads them, and exitPairsOf is what takes a
// leaving collider out of that list.
void Physics::Impl::collectPairs() {
    nextPairs.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold can outlive the touch while the bounds still overlap, so one without points
        // is no contact.
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        Collider* a = colliderFromObject(m->getBody0(), pt.m_index0);
        Collider* b = colliderFromObject(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        auto* as = a->state();
        auto* bs = b->state();
        bool trigger = as->trigger || bs->trigger;
        // Triggers report kinematic and static partners too; a solid pair counts only if at least
        // one side has a non-kinematic body.
        if (!trigger) {
            bool dynA = as->body && !as->body->state()->kinematic;
            bool dynB = bs->body && !bs->body->state()->kinematic;
            if (!dynA && !dynB) continue;
        }
        // mayMeet sees a compound body as a whole and has no single collider to look up, so
        // ignored pairs are checked again per collider.
        if (isIgnored(as->serial, bs->serial)) continue;
        Pair p{pairKey(as->serial, bs->serial), trigger, a, b, {}, Vec3(0)};
        // The lower serial becomes a, matching pairKey: serials 7 and 3 give a = 3, b = 7,
        // whichever order Bullet used.
        if (as->serial > bs->serial) std::swap(p.a, p.b);
        if (!trigger) {
            // Normal points from the second collider to the first, as seen by the first.
            bool swapped = p.a != a;
            p.contact.point = v3(pt.getPositionWorldOnB());
            p.contact.normal = v3(pt.m_normalWorldOnB) * (swapped ? -1.f : 1.f);
            auto vel = [](Collider* c) {
                Rigidbody* r = c->state()->body;
                return r ? v3(r->state()->preStepVelocity) : Vec3(0);
            };
            p.relVel = vel(p.a) - vel(p.b);
        }
        nextPairs.push_back(p);
    }
    // Both the removal of duplicates and the merge below need ascending keys.
    std::sort(nextPairs.begin(), nextPairs.end());
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(),
                                [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    nextPairs.end());
    // Compare with the last step's pairs: new ones enter, kept ones stay, lost ones exit.
    events.clear();
    // Last keys {3, 5} against new keys {3, 8}: 3 is in both and stays, 5 is only in the old list
    // and exits, 8 is only in the new one and enters. Solid pairs raise an event only on entering.
    size_t i = 0, j = 0;
    while (i < nextPairs.size() || j < pairs.size()) {
        if (j == pairs.size() || (i < nextPairs.size() && nextPairs[i].key < pairs[j].key)) {
            const Pair& p = nextPairs[i++];
            events.push_back({p.trigger ? EventKind::Enter : EventKind::Collide, Ref<Collider>(p.a),
                              Ref<Collider>(p.b), p.contact, p.relVel});
        } else if (i == nextPairs.size() || pairs[j].key < nextPairs[i].key) {
            const Pair& p = pairs[j++];
            if (p.trigger)
                events.push_back({EventKind::Exit, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, Vec3(0)});
        } else {
            const Pair& p = nextPairs[i++];
            ++j;
            if (p.trigger)
                events.push_back({EventKind::Stay, Ref<Collider>(p.a), Ref<Collider>(p.b), {}, Vec3(0)});
        }
    }
    // The new list becomes the last step's; the old one keeps its storage for the next call.
    pairs.swap(nextPairs);
}

namespace {
bool gone(const Ref<Collider>& c) {
    return !c || c->sceneObject().destroyed();
}
} // namespace

// Calls the handlers on self's object and, if its body sits on another object, on that one as
// well. The two refs are looked at after each handler, since self and other may no longer be
// usable by then.
void Physics::Impl::deliverTo(EventKind kind, Collider& self, Collider& other, const ContactPoint& cp,
                              Vec3 relVel, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
    SceneObject* targets[2] = {&self.sceneObject(), nullptr};
    if (Rigidbody* body = self.state() ? self.state()->body : nullptr)
        if (&body->sceneObject() != targets[0]) targets[1] = &body->sceneObject();
    if (kind == EventKind::Collide) {
        collision.collider = &other;
        collision.sceneObject = &other.sceneObject();
        collision.rigidbody = other.state() ? other.state()->body : nullptr;
        collision.relativeVelocity = relVel;
        // The collision member is reused between deliveries, so the previous contact must go
        // first.
        collision.contacts.clear();
        collision.contacts.push_back(cp);
    }
    for (SceneObject* o : targets) {
        // Checked when each target's turn comes, because the first target's handlers may have
        // destroyed or switched off the second.
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        Ref<SceneObject> target(o);
        // Index loop: a handler may add behaviours.
        for (size_t i = 0; i < o->behaviours().size(); ++i) {
            Behaviour* b = o->behaviours()[i].get();
            if (!b->lifeToken()->alive) continue;
            switch (kind) {
            case EventKind::Enter:
                b->onTriggerEnter(other);
                break;
            case EventKind::Stay:
                b->onTriggerStay(other);
                break;
            case EventKind::Exit:
                b->onTriggerExit(other);
                break;
            case EventKind::Collide:
                b->onCollisionEnter(collision);
                break;
            }
            if (!target || !otherRef || !selfRef) return;
            // An exit still reaches the remaining behaviours when a side has been destroyed; the
            // other kinds stop there.
            if (kind != EventKind::Exit && (gone(selfRef) || gone(otherRef))) return;
        }
    }
}

void Physics::Impl::deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        // Copy: a handler may run a query that never touches this list, but stay safe.
        Event e = events[i];
        // Handlers of earlier events may have destroyed or unregistered either collider since the
        // list was made.
        if (gone(e.a) || gone(e.b)) continue;
        if (!e.a->state()->registered || !e.b->state()->registered) continue;
        // The second collider sees the contact from its side, so normal and velocity change sign:
        // (0, -5, 0) for a is (0, 5, 0) for b.
        ContactPoint flipped{e.contact.point, -e.contact.normal};
        deliverTo(e.kind, *e.a, *e.b, e.contact, e.relVel, e.a, e.b);
        if (gone(e.a) || gone(e.b)) continue;
        if (!e.a->state()->registered || !e.b->state()->registered) continue;
        deliverTo(e.kind, *e.b, *e.a, flipped, -e.relVel, e.b, e.a);
    }
    events.clear();
}

void Physics::Impl::exitPairsOf(Collider& c) {
    // Collect first: the exit handlers may switch off more colliders (and so come back
    // here): a stack of reused lists, so a projectile going away does not allocate.
    static std::deque<std::vector<Pair>> scratch;
    // Nesting level of running calls, each with its own list. A deque keeps references to its
    // elements valid when it grows at the end, so an outer call's list survives a nested
    // emplace_back.
    static size_t depth = 0;
    if (depth == scratch.size()) scratch.emplace_back();
    std::vector<Pair>& lost = scratch[depth++];
    lost.clear();
    // Gives the list back on every way out, the early return below included.
    struct Release {
        size_t& d;
        ~Release() { --d; }
    } release{depth};
    for (const Pair& p : pairs)
        if (p.trigger && (p.a == &c || p.b == &c)) lost.push_back(p);
    // Erased before any handler runs: a nested call for the other collider then finds no such pair
    // and cannot send the same exit twice. Solid pairs go without an event.
    std::erase_if(pairs, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    if (objects.sceneUnloading()) return;
    Ref<Collider> self(&c);
    for (const Pair& p : lost) {
        Collider* other = p.a == &c ? p.b : p.a;
        Ref<Collider> otherRef(other);
        if (gone(otherRef)) continue;
        deliverTo(EventKind::Exit, *other, c, {}, Vec3(0), otherRef, self);
        if (!self || gone(otherRef)) continue;
        // The leaving side hears of the exit only while its object is still active and not
        // destroyed; the other side was told first.
        if (c.sceneObject().activeInHierarchy() && !c.sceneObject().destroyed())
            deliverTo(EventKind::Exit, c, *other, {}, Vec3(0), self, otherRef);
    }
}

} // namespace sky
