// SPDX-License-Identifier: MIT
#include "platform/tween/tweens.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

namespace {

// Animates the position, scale or rotation of scene objects from loosely typed key and value
// arguments. The public starters hand over to Impl::add(), which parses the arguments into a
// Tween, ends running tweens that clash with it and appends it to one shared pool. advance() walks
// that pool: begin() fixes the start and goal once the delay is over, evaluateEase() shapes the
// progress and apply() writes the transform. Ended tweens are just marked dead and stay in the
// pool until advance() sweeps them out or clear() empties it, so code that walks the pool has to
// allow for them. Keys and names are compared here without regard to case.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The position in this table is the number of the Ease value: easeByName() casts the index, and
// add() uses the table's size to bound numeric ease types. Table and enum have to stay in the same
// order.
constexpr std::array<const char*, 33> kEaseNames = {
    "linear",          "easeInQuad",    "easeOutQuad",    "easeInOutQuad",    "easeInCubic",  "easeOutCubic",
    "easeInOutCubic",  "easeInQuart",   "easeOutQuart",   "easeInOutQuart",   "easeInQuint",  "easeOutQuint",
    "easeInOutQuint",  "easeInSine",    "easeOutSine",    "easeInOutSine",    "easeInExpo",   "easeOutExpo",
    "easeInOutExpo",   "easeInCirc",    "easeOutCirc",    "easeInOutCirc",    "easeInBack",   "easeOutBack",
    "easeInOutBack",   "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeInBounce", "easeOutBounce",
    "easeInOutBounce", "spring",        "punch"};

constexpr float kPi = 3.14159265358979f;

// Four arcs of one parabola, each moved sideways and raised so that they meet at 1. The first
// lands at t = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375, so each bounce is a
// quarter as deep as the one before.
float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

enum class Kind : uint8_t { Move, Scale, Rotate };

} // namespace

// Gives null for an absent key, which number() and flag() accept as "not set". The pointer leads
// into the hash's own storage.
const TweenValue* Hash::find(std::string_view key) const {
    // The last entry wins, as when a key is set twice on a table.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (equalsNoCase(it->first, key)) return &it->second;
    return nullptr;
}

Ease easeByName(std::string_view name) {
    for (size_t i = 0; i < kEaseNames.size(); ++i)
        if (equalsNoCase(kEaseNames[i], name)) return static_cast<Ease>(i);
    // An unknown name falls back to the ease a tween has by default.
    return Ease::easeOutExpo;
}

// Maps progress 0..1 to a blend factor between start and goal. The factor itself may leave that
// range: the back, elastic, spring and punch curves go outside it on purpose.
float evaluateEase(Ease e, float t) {
    // c1 makes the back curves overshoot by about a tenth of the way; c2 is its larger counterpart
    // for the in-out form.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (e) {
    case Ease::linear:
        return t;
    case Ease::easeInQuad:
        return t * t;
    case Ease::easeOutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::easeInOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::easeInCubic:
        return t * t * t;
    case Ease::easeOutCubic:
        return 1 - std::pow(1 - t, 3.f);
    case Ease::easeInOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::easeInQuart:
        return t * t * t * t;
    case Ease::easeOutQuart:
        return 1 - std::pow(1 - t, 4.f);
    case Ease::easeInOutQuart:
        return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
    case Ease::easeInQuint:
        return t * t * t * t * t;
    case Ease::easeOutQuint:
        return 1 - std::pow(1 - t, 5.f);
    case Ease::easeInOutQuint:
        return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
    case Ease::easeInSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::easeOutSine:
        return std::sin(t * kPi / 2);
    case Ease::easeInOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::easeInExpo:
        // The power alone would give about 0.001 at t = 0, so the end is pinned to start exactly
        // at rest. The other exponential and elastic cases pin their ends for the same reason.
        return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::easeOutExpo:
        return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::easeInOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::easeInCirc:
        // Rounding can push t slightly past 1; the floor at zero keeps the square root from
        // returning NaN.
        return 1 - std::sqrt(std::max(0.f, 1 - t * t));
    case Ease::easeOutCirc:
        return std::sqrt(std::max(0.f, 1 - (t - 1) * (t - 1)));
    case Ease::easeInOutCirc:
        return t < 0.5f ? (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t))) / 2
                        : (std::sqrt(std::max(0.f, 1 - std::pow(-2 * t + 2, 2.f))) + 1) / 2;
    case Ease::easeInBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::easeOutBack:
        return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::easeInOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::easeInElastic:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::easeOutElastic:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::easeInOutElastic:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                        : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::easeInBounce:
        // The falling bounce played backwards and upside down; the in-out form joins a half-size
        // copy of each.
        return 1 - bounceOut(1 - t);
    case Ease::easeOutBounce:
        return bounceOut(t);
    case Ease::easeInOutBounce:
        return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
    case Ease::spring:
        // Overshoots and settles on 1.
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
               (1 + 1.2f * (1 - t));
    case Ease::punch:
        // A knock towards the target that rings out back at the start.
        if (t <= 0 || t >= 1) return 0;
        // Three full swings under a decaying envelope, with the first peak at about 0.9 near t =
        // 1/12.
        return std::pow(2.f, -10 * t) * std::sin(t * 6 * kPi) * 1.6f;
    }
    // Reached for a value outside the enum, which then behaves as linear.
    return t;
}

struct Tweens::Impl {
    struct Tween {
        Ref<SceneObject> object;
        Ref<SceneObject> targetObject; // moveTo towards an object's position
        Ref<SceneObject> completeTarget;
        std::string onComplete;
        OpArg completeArg;
        Kind kind = Kind::Move;
        bool by = false;
        uint8_t mask = 0; // animated axes: bit 0 x, 1 y, 2 z
        bool local = false;
        bool ignoreTimeScale = false;
        bool paused = false;
        // Skipped from here on, but the entry keeps its slot until advance() has finished its
        // loop.
        bool dead = false;
        // Until this is set, from, to and current hold no values read from the object.
        bool started = false;
        bool shared = false; // another rotation on other axes of the same object runs beside it
        bool forward = true; // pingPong leg
        // Remembers that the goal was an object, so that advance() can tell a goal that has
        // vanished from a tween that never had one.
        bool towardsObject = false;
        Ease ease = Ease::easeOutExpo;
        LoopType loop = LoopType::none;
        float delay = 0;
        float time = 1;
        float speed = 0;
        float elapsed = 0;
        Vec3 given{0}; // target (to) or amount (by) as passed
        // current holds the values last written, on three axes even when fewer are animated;
        // companion rotations read it.
        Vec3 from{0}, to{0}, current{0};
    };

    // Room for 1024 tweens up front, so that the pool seldom has to move. Beyond that a push_back
    // still does, and references into the pool go stale.
    Impl(World& w, Log& l) : world(w), log(l) { pool.reserve(1024); }

    World& world;
    Log& log;
    std::vector<Tween> pool;
    bool allPaused = false;
    // Set while advance() walks the pool. It turns clear() into marking and makes a nested
    // advance() return at once.
    bool advancing = false;

    void add(SceneObject& o, Kind kind, bool by, const Hash& args);
    void retire(Tween& t);
    void begin(Tween& t, SceneObject& o);
    void apply(Tween& t, SceneObject& o, float eased);
    Vec3 read(const Tween& t, SceneObject& o) const;
};

namespace {

// Leaves `out` untouched when the value is missing or not a number, so callers keep their defaults
// without a test.
bool number(const TweenValue* v, float& out) {
    if (!v) return false;
    if (auto* f = std::get_if<float>(v))
        out = *f;
    else if (auto* i = std::get_if<int>(v))
        out = static_cast<float>(*i);
    else
        return false;
    return true;
}
bool flag(const TweenValue* v, bool fallback) {
    if (!v) return fallback;
    if (auto* b = std::get_if<bool>(v)) return *b;
    if (auto* i = std::get_if<int>(v)) return *i != 0;
    // Any string other than "true" counts as false, not as the fallback.
    if (auto* s = std::get_if<std::string>(v)) return equalsNoCase(*s, "true");
    return fallback;
}

} // namespace

void Tweens::Impl::add(SceneObject& o, Kind kind, bool by, const Hash& args) {
    if (o.destroyed()) return;
    Tween t;
    t.object = Ref<SceneObject>(&o);
    t.kind = kind;
    t.by = by;
    // Sources are read from general to specific: the amount, then the vector for this kind, then
    // single axes. A position of (1, 2, 3) together with y = 9 therefore aims at (1, 9, 3), while
    // x alone sets just bit 0 of the mask and leaves the other axes alone.
    const char* vecKey = kind == Kind::Move ? "position" : kind == Kind::Scale ? "scale" : "rotation";
    if (by) {
        if (const TweenValue* v = args.find("amount"))
            if (auto* a = std::get_if<Vec3>(v)) {
                t.given = *a;
                t.mask = 7;
            }
    }
    if (const TweenValue* v = args.find(vecKey)) {
        if (auto* a = std::get_if<Vec3>(v)) {
            t.given = *a;
            // An object can be the goal of a moveTo alone; for the other kinds it is ignored here
            // and may end in the warning below.
            t.mask = 7;
        } else if (auto* so = std::get_if<SceneObject*>(v); so && *so && kind == Kind::Move && !by) {
            t.targetObject = Ref<SceneObject>(*so);
            t.towardsObject = true;
            t.mask = 7;
        }
    }
    static constexpr const char* axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        float f;
        if (number(args.find(axes[i]), f)) {
            t.given[i] = f;
            t.mask |= static_cast<uint8_t>(1 << i);
        }
    }
    // Checked before running tweens are touched, so a call without a goal does not stop what is
    // already moving.
    if (t.mask == 0) {
        log.warning("tween on \"" + o.path() + "\" has no target value");
        return;
    }
    number(args.find("time"), t.time);
    number(args.find("speed"), t.speed);
    number(args.find("delay"), t.delay);
    // Scale is read and written locally, so its flag is fixed whatever the arguments say.
    t.local = kind == Kind::Scale || flag(args.find("islocal"), false);
    t.ignoreTimeScale = flag(args.find("ignoretimescale"), false);
    if (const TweenValue* v = args.find("easetype")) {
        if (auto* s = std::get_if<std::string>(v))
            t.ease = easeByName(*s);
        else if (auto* i = std::get_if<int>(v); i && *i >= 0 && *i < static_cast<int>(kEaseNames.size()))
            t.ease = static_cast<Ease>(*i);
    }
    if (const TweenValue* v = args.find("looptype")) {
        if (auto* s = std::get_if<std::string>(v)) {
            if (equalsNoCase(*s, "loop"))
                t.loop = LoopType::loop;
            else if (equalsNoCase(*s, "pingpong"))
                t.loop = LoopType::pingPong;
        } else if (auto* i = std::get_if<int>(v); i && *i >= 0 && *i <= 2) {
            t.loop = static_cast<LoopType>(*i);
        }
    }
    if (const TweenValue* v = args.find("oncomplete"))
        if (auto* s = std::get_if<std::string>(v)) t.onComplete = *s;
    // Without a target of its own, the completion message goes to the animated object.
    t.completeTarget = t.object;
    if (const TweenValue* v = args.find("oncompletetarget")) {
        if (auto* so = std::get_if<SceneObject*>(v); so && *so) {
            t.completeTarget = Ref<SceneObject>(*so);
        } else if (auto* name = std::get_if<std::string>(v)) {
            // The name is tried as a path first and then as a plain name.
            SceneObject* found = world.findPath(*name);
            if (!found) found = world.find(*name);
            if (found)
                t.completeTarget = Ref<SceneObject>(found);
            else {
                // Cleared so that the message is dropped rather than sent to the animated object,
                // which was set as the target above.
                t.completeTarget.reset();
                log.warning("tween completion target \"" + *name + "\" not found");
            }
        }
    }
    if (const TweenValue* v = args.find("oncompleteparams")) {
        if (auto* i = std::get_if<int>(v))
            t.completeArg = *i;
        else if (auto* f = std::get_if<float>(v))
            t.completeArg = *f;
        else if (auto* b = std::get_if<bool>(v))
            t.completeArg = *b;
        else if (auto* s = std::get_if<std::string>(v))
            t.completeArg = *s;
        else if (auto* so = std::get_if<SceneObject*>(v))
            t.completeArg = *so;
    }
    // A new tween of a kind takes over the axes it animates from a running one.
    for (Tween& other : pool) {
        if (other.dead || other.kind != kind || other.object.get() != &o) continue;
        // Sharing one axis ends the whole older tween: a move on x and y stops on x as well when a
        // new move on y arrives. A retired tween sends no completion message.
        if (other.mask & t.mask)
            retire(other);
        else if (kind == Kind::Rotate)
            other.shared = t.shared = true;
    }
    pool.push_back(std::move(t));
}

// Companion rotations keep the axes this one leaves at the values it reached.
void Tweens::Impl::retire(Tween& t) {
    // Marks the tween without erasing it, so this may be called while the pool is being walked.
    t.dead = true;
    if (t.kind != Kind::Rotate || !t.shared || !t.started) return;
    SceneObject* o = t.object.get();
    for (Tween& p : pool) {
        if (&p == &t || p.dead || p.kind != Kind::Rotate || p.object.get() != o) continue;
        // If the x rotation ends at 90 while one on y runs on, the y tween gets 90 as both its
        // start and its goal for x. Otherwise it would go back to the x it read when it began.
        for (int i = 0; i < 3; ++i)
            if ((t.mask & (1 << i)) && !(p.mask & (1 << i))) p.from[i] = p.to[i] = t.current[i];
    }
}

Vec3 Tweens::Impl::read(const Tween& t, SceneObject& o) const {
    Transform& tr = o.transform();
    switch (t.kind) {
    case Kind::Move:
        return t.local ? tr.localPosition() : tr.position();
    case Kind::Scale:
        return tr.localScale();
    case Kind::Rotate:
        return t.local ? tr.localEulerAngles() : tr.eulerAngles();
    }
    return Vec3(0);
}

void Tweens::Impl::begin(Tween& t, SceneObject& o) {
    // Start values are taken when the tween starts running, after its delay.
    t.started = true;
    t.from = read(t, o);
    t.current = t.from;
    Vec3 goal = t.given;
    // The object's position is taken once, here; the tween does not follow it if it moves later.
    if (t.targetObject) {
        SceneObject& target = *t.targetObject;
        goal = t.local ? target.transform().localPosition() : target.transform().position();
    }
    // Axes outside the mask get a goal equal to their start, so they add nothing to the length
    // measured below.
    t.to = t.from;
    for (int i = 0; i < 3; ++i)
        if (t.mask & (1 << i)) t.to[i] = t.by ? t.from[i] + goal[i] : goal[i];
    // A speed replaces the given time: a distance of 10 at speed 5 takes 2 seconds. With no
    // distance to cover the time is 0, which advance() treats as already complete.
    if (t.speed > 0) t.time = math::length(t.to - t.from) / t.speed;
}

void Tweens::Impl::apply(Tween& t, SceneObject& o, float eased) {
    // The return leg swaps the ends, so the ease runs from its beginning again in the other
    // direction.
    Vec3 a = t.forward ? t.from : t.to;
    Vec3 b = t.forward ? t.to : t.from;
    Vec3 v = a + (b - a) * eased;
    Transform& tr = o.transform();
    // Move and scale read the live value, so changes made elsewhere to the axes not animated
    // survive. Rotation uses the stored start instead, because angles read back from a rotation
    // may come out as a different but equal triple.
    Vec3 cur = t.kind == Kind::Rotate ? t.from : read(t, o);
    for (int i = 0; i < 3; ++i)
        if (t.mask & (1 << i)) cur[i] = v[i];
    if (t.kind == Kind::Rotate && t.shared) {
        // Axes animated by a companion rotation take its current values.
        for (const Tween& p : pool) {
            if (&p == &t || p.dead || !p.started || p.kind != Kind::Rotate || p.object.get() != &o) continue;
            for (int i = 0; i < 3; ++i)
                if ((p.mask & (1 << i)) && !(t.mask & (1 << i))) cur[i] = p.current[i];
        }
    }
    // Stored after the merge, so that companions and retire() see what was really written.
    t.current = cur;
    switch (t.kind) {
    case Kind::Move:
        if (t.local)
            tr.setLocalPosition(cur);
        else
            tr.setPosition(cur);
        break;
    case Kind::Scale:
        tr.setLocalScale(cur);
        break;
    case Kind::Rotate:
        if (t.local)
            tr.setLocalEulerAngles(cur);
        else
            tr.setEulerAngles(cur);
        break;
    }
}

Tweens::Tweens(World& w, Log& l) : impl_(new Impl(w, l)) {}
Tweens::~Tweens() {
    delete impl_;
}

void Tweens::moveTo(SceneObject& o, const Hash& args) {
    impl_->add(o, Kind::Move, false, args);
}
void Tweens::moveBy(SceneObject& o, const Hash& args) {
    impl_->add(o, Kind::Move, true, args);
}
void Tweens::scaleTo(SceneObject& o, const Hash& args) {
    impl_->add(o, Kind::Scale, false, args);
}
void Tweens::rotateTo(SceneObject& o, const Hash& args) {
    impl_->add(o, Kind::Rotate, false, args);
}
void Tweens::rotateBy(SceneObject& o, const Hash& args) {
    impl_->add(o, Kind::Rotate, true, args);
}

// Ends the tweens where they stand: the goal is not applied and no completion message is sent.
void Tweens::stop(SceneObject& o, bool includeChildren) {
    for (auto& t : impl_->pool) {
        SceneObject* so = t.object.get();
        if (!so) continue;
        if (so == &o || (includeChildren && so->transform().isChildOf(o.transform()))) impl_->retire(t);
    }
}
// Marks the tweens present now; one started on the object later is not paused.
void Tweens::pause(SceneObject& o) {
    for (auto& t : impl_->pool)
        if (t.object.get() == &o) t.paused = true;
}
void Tweens::resume(SceneObject& o) {
    for (auto& t : impl_->pool)
        if (t.object.get() == &o) t.paused = false;
}
void Tweens::pauseAll() {
    // Kept apart from each tween's own flag, so resumeAll() leaves individually paused tweens
    // paused, and resume() does not lift this.
    impl_->allPaused = true;
}
void Tweens::resumeAll() {
    impl_->allPaused = false;
}

int Tweens::count(const SceneObject& o) const {
    int n = 0;
    // Dead entries may still be waiting for the sweep, so they have to be left out.
    for (auto& t : impl_->pool)
        if (!t.dead && t.object.get() == &o) ++n;
    return n;
}
int Tweens::count() const {
    int n = 0;
    for (auto& t : impl_->pool)
        if (!t.dead && t.object) ++n;
    return n;
}

void Tweens::clear() {
    // advance() holds an index and a reference into the pool, so emptying it now would pull the
    // storage from under it. Marking lets its final sweep do the removal.
    if (impl_->advancing) {
        for (auto& t : impl_->pool)
            t.dead = true;
        return;
    }
    impl_->pool.clear();
}

void Tweens::advance(float scaledDelta, float unscaledDelta) {
    Impl& m = *impl_;
    if (m.advancing) return;
    m.advancing = true;
    // Tweens started by a completion handler join from the next frame.
    const size_t n = m.pool.size();
    for (size_t i = 0; i < n; ++i) {
        Impl::Tween& t = m.pool[i];
        if (t.dead) continue;
        SceneObject* o = t.object.get();
        if (!o || o->destroyed()) {
            t.dead = true;
            continue;
        }
        // Like any component of the object, a tween rests while its object is inactive.
        if (t.paused || m.allPaused || !o->activeInHierarchy()) continue;
        float dt = t.ignoreTimeScale ? unscaledDelta : scaledDelta;
        if (dt <= 0) continue;
        if (!t.started) {
            // The part of the frame left after the delay goes to the tween: a delay of 0.1 and a
            // step of 0.25 start it with 0.15 already elapsed.
            t.delay -= dt;
            if (t.delay > 0) continue;
            dt = -t.delay;
            if (t.towardsObject && !t.targetObject) {
                t.dead = true; // its goal is gone
                continue;
            }
            m.begin(t, *o);
        }
        t.elapsed += dt;
        if (t.time <= 0 || t.elapsed >= t.time) {
            if (t.loop == LoopType::none) {
                // A factor of 1 lands on the goal without going through the ease, however far the
                // step ran past the end.
                m.apply(t, *o, 1);
                // Retired before the message goes out, so a handler that counts tweens or starts
                // another on the same object does not meet this one as running.
                m.retire(t);
                if (t.onComplete.empty()) continue;
                // The handler may start tweens and so move the pool: take what it needs first.
                SceneObject* target = t.completeTarget.get();
                if (!target) continue;
                Ref<SceneObject> keep = std::move(t.completeTarget);
                std::string op = std::move(t.onComplete);
                OpArg arg = std::move(t.completeArg);
                target->sendMessage(op, arg);
                continue;
            }
            // A loop without duration has to be caught here, as the loop below would never end and
            // the division after it would be by zero. Either leg is written at its goal.
            if (t.time <= 0) {
                m.apply(t, *o, t.loop == LoopType::pingPong && !t.forward ? 0.f : 1.f);
                continue;
            }
            // The surplus is carried over so that loops keep time: a time of 1 and an elapsed 2.25
            // leave 0.25, and two flips bring a pingPong back to the same direction.
            while (t.elapsed >= t.time) {
                t.elapsed -= t.time;
                if (t.loop == LoopType::pingPong) t.forward = !t.forward;
            }
        }
        m.apply(t, *o, evaluateEase(t.ease, t.elapsed / t.time));
    }
    // Swept after the loop, since erasing inside it would shift the indexes still to be visited.
    std::erase_if(m.pool, [](const Impl::Tween& t) { return t.dead; });
    m.advancing = false;
}

} // namespace sky
