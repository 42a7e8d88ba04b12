// SPDX-License-Identifier: MIT
#include "platform/replay/replays.h"

#include <bit>
#include <cstring>
#include <random>
#include <sstream>

#include "platform/core/engine_options.h"
#include "platform/core/json_read.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/named_states.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/state_hash.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace sky {

namespace {

// Every leaf of `now` that differs from `base`, by its pointer.
void settingsOffDefault(const Json& now, const Json& base, const std::string& at, Json& out) {
    // Recurses into objects alone, so an array is compared and stored whole. With {"a":{"b":2}}
    // against a default of {"a":{"b":1}}, `out` gets "/a/b": 2. Keys found just in `base` are not
    // visited.
    if (now.is_object()) {
        for (auto it = now.begin(); it != now.end(); ++it) {
            const std::string key = at + "/" + it.key();
            static const Json none;
            // Indexing a const Json with a missing key is undefined, hence the check first. A key
            // without a default is compared with null.
            const Json& b = base.is_object() && base.contains(it.key()) ? base[it.key()] : none;
            settingsOffDefault(it.value(), b, key, out);
        }
        return;
    }
    if (now != base) out[at] = now;
}

// The generator's whole state, as the standard library writes it: its words and position.
std::vector<uint64_t> randomState(const std::mt19937_64& g) {
    // The standard gives access to the engine's state through its stream operators alone, so the
    // text is written out and read back as numbers. How many there are is up to the library.
    std::ostringstream os;
    os << g;
    std::istringstream is(os.str());
    std::vector<uint64_t> out;
    uint64_t v = 0;
    while (is >> v)
        out.push_back(v);
    return out;
}
bool setRandomState(std::mt19937_64& g, const std::vector<uint64_t>& words) {
    std::ostringstream os;
    for (size_t i = 0; i < words.size(); ++i)
        os << (i ? " " : "") << words[i];
    std::istringstream is(os.str());
    // Read into a probe first, so that words which do not parse, or too few of them, leave `g` as
    // it was.
    std::mt19937_64 probe;
    is >> probe;
    if (is.fail()) return false;
    g = probe;
    return true;
}

// One step in the manner of FNV-1a, but over a whole 32-bit word instead of a byte. The product
// wraps by design.
uint32_t mix(uint32_t h, uint32_t v) {
    h ^= v;
    return h * 16777619u;
}
// Copies the bits, as a pointer cast would break the aliasing rules. Hashing is therefore exact:
// 0.0 and -0.0 give different words.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

} // namespace

Replays::Replays(Uses uses) : u_(uses) {}
Replays::~Replays() = default;

void Replays::recordScene(std::string scene, std::function<int()> level) {
    scene_ = std::move(scene);
    level_ = std::move(level);
}

void Replays::track(SceneObject* craft) {
    tracked_ = craft;
}

// Replaces the level startRecording took from the callback; without a recording it does nothing.
void Replays::setRunLevel(int level) {
    if (rec_) rec_->level = level;
}

void Replays::markStart() {
    if (rec_) rec_->startFrame = u_.input.tape().frames();
}

// Dead references are dropped on each call, which keeps the list from growing from scene to scene.
// Passing null just does that clearing.
void Replays::ignore(SceneObject* o) {
    std::erase_if(ignored_, [](const Ref<SceneObject>& r) { return !r; });
    if (o) ignored_.emplace_back(o);
}

bool Replays::recording() const {
    return rec_ != nullptr && u_.input.tape().recording();
}
bool Replays::playing() const {
    return playOn_;
}
uint64_t Replays::frame() const {
    return u_.input.tape().frames();
}

// Takes the whole starting state before the tape starts, so that the tape's first frame follows
// from what is stored here. A recording still held in rec_ is replaced.
void Replays::startRecording() {
    auto r = std::make_unique<RunFile>();
    r->version = SKYLIFT_VERSION;
    r->scene = scene_;
    r->level = level_ ? level_() : 0; // until the scene says which level it set up
    r->random = randomState(u_.world.random());
    r->prefs = u_.prefs.all();
    Json diff = Json::object();
    settingsOffDefault(u_.settings.data(), Settings::defaults(), "", diff);
    r->settings = diff.dump();
    Json states = Json::object();
    for (const std::string& n : states_)
        if (const NamedStates::State* st = u_.states.find(n)) {
            Json v = st->get();
            // Only objects are kept, because startPlayback hands a state back field by field.
            if (v.is_object()) states[n] = std::move(v);
        }
    r->states = states.dump();
    r->frameSeconds = u_.opts.headlessFrame;
    const Time& t = u_.world.time();
    // startPlayback reads these nine values back by index and checks for exactly nine, so the
    // order and the count must change in both places.
    r->clock = {t.time,
                t.unscaledTime,
                t.fixedTime,
                t.timeScale,
                t.fixedDeltaTime,
                t.maximumDeltaTime,
                t.fixedAccumulator,
                t.deltaTime,
                t.unscaledDeltaTime};
    r->frameCount = t.frameCount;
    r->samples.reserve(8192);
    r->actions.reserve(64);
    rec_ = std::move(r);
    u_.input.tape().startRecording();
}

void Replays::startPlayback() {
    std::string why;
    // Comes first, so that a refused tape leaves clock, states and generator untouched and playOn_
    // unset.
    if (!u_.input.tape().startPlayback(played_->input, played_->frames, why)) {
        u_.log.error("replay: " + why);
        return;
    }
    Json states;
    std::string bad;
    if (parseJson(played_->states, states, bad) && states.is_object())
        for (auto it = states.begin(); it != states.end(); ++it)
            if (const NamedStates::State* st = u_.states.find(it.key()); st && it.value().is_object())
                for (auto f = it.value().begin(); f != it.value().end(); ++f)
                    st->set(f.key(), f.value());
    if (played_->clock.size() == 9) {
        Time& t = u_.world.time();
        const auto& c = played_->clock;
        t.time = c[0];
        t.unscaledTime = c[1];
        t.fixedTime = c[2];
        t.timeScale = c[3];
        t.fixedDeltaTime = c[4];
        t.maximumDeltaTime = c[5];
        t.fixedAccumulator = c[6];
        t.deltaTime = c[7];
        t.unscaledDeltaTime = c[8];
        t.frameCount = played_->frameCount;
    }
    // Restored after the states, so that numbers drawn by their setters cannot shift the sequence.
    // A failure is logged and the playback goes on.
    if (!setRandomState(u_.world.random(), played_->random))
        u_.log.error("replay: the run's random state does not fit this game's generator");
    playOn_ = true;
    held_ = false;
    u_.input.holdTape(false);
    u_.input.takeLivePress(); // a press from before the playback is no viewer's
    nextAction_ = 0;
    nextSample_ = 0;
    verdict_ = Verdict{};
}

// An armed playback goes before recording and waits until its own scene starts; other scenes leave
// it armed.
void Replays::onSceneStarting() {
    const std::string& active = u_.scenes.activeScene();
    if (playArmed_ && played_ && active == played_->scene) {
        playArmed_ = false;
        rec_.reset();
        startPlayback();
        return;
    }
    if (!scene_.empty() && active == scene_) startRecording();
}

void Replays::onSceneUnloaded() {
    // A run left before its end is no run: nothing of it is kept.
    if (rec_) {
        rec_.reset();
        u_.input.tape().stop();
    }
    if (playOn_) {
        playOn_ = false;
        u_.input.tape().stop();
        u_.input.holdTape(false);
        held_ = false;
        u_.prefs.endStandIn();
    }
    tracked_.reset();
}

// Checks everything that can refuse the run before changing any member, so a false return leaves
// the object as it was. Nothing plays yet: onSceneStarting begins the playback once the run's
// scene is active.
bool Replays::play(const RunFile& run, std::string& why) {
    if (run.version != SKYLIFT_VERSION)
        return (why = "the run was recorded by Skylift " + run.version + "; this is Skylift " +
                      SKYLIFT_VERSION + ", whose flight differs",
                false);
    if (!InputTape::check(run.input, why)) return (why = "the run's input is damaged: " + why, false);
    std::mt19937_64 probe;
    if (!setRandomState(probe, run.random)) return (why = "the run's random state is damaged", false);
    played_ = std::make_unique<RunFile>(run);
    playArmed_ = true;
    // The run is watched from the saves it began with (the first-flight tutorial, the best
    // time shown, what is unlocked), and what it wins is not counted a second time.
    u_.prefs.standIn(run.prefs);
    return true;
}

void Replays::hold(bool h) {
    if (!playOn_) h = false;
    held_ = h;
    u_.input.holdTape(h);
}

void Replays::stop() {
    playArmed_ = false;
    u_.prefs.endStandIn();
    if (playOn_ || rec_) {
        playOn_ = false;
        rec_.reset();
        u_.input.tape().stop();
        u_.input.holdTape(false);
        held_ = false;
    }
}

void Replays::recordAction(const std::string& line) {
    if (!recording()) return;
    // Stamped with the tape's frame count, which beforeFrame compares with the same count to run
    // the line at the same point.
    rec_->actions.push_back({u_.input.tape().frames(), line});
}

void Replays::beforeFrame() {
    if (!playOn_ || held_) return;
    const auto& acts = played_->actions;
    const uint64_t f = u_.input.tape().frames();
    // Lines must be in rising frame order, as recordAction appends them. With lines at frames 0, 5
    // and 5, the call at frame 5 runs the last two in their recorded order. The index moves on
    // before the line runs, so none is run twice.
    while (nextAction_ < acts.size() && acts[nextAction_].frame <= f) {
        const RunAction& a = acts[nextAction_++];
        if (runAction)
            runAction(a.line);
        else
            u_.log.warning("replay: a script's line of the run cannot be run again here: " + a.line);
    }
}

// Without a living tracked object the pose keeps its defaults. The checksum walks the scene's
// objects, so it is taken just where asked for.
RunSample Replays::sample(bool withChecksum) const {
    RunSample s;
    if (SceneObject* c = tracked_.get()) {
        s.position = c->transform().position();
        s.rotation = c->transform().rotation();
    }
    if (withChecksum) s.checksum = checksum();
    return s;
}

void Replays::endFrame() {
    if (!recording() && !playOn_) return;
    if (held_) return;
    const uint64_t f = u_.input.tape().frames();
    RunFile& r = rec_ ? *rec_ : *played_;
    // Frame 0 must be left out, or k below would wrap around. With sampleEvery at 10, frame 10
    // gives sample 0 and frame 20 sample 1.
    if (f == 0 || f % r.sampleEvery != 0) return;
    const size_t k = static_cast<size_t>(f / r.sampleEvery) - 1;
    const bool check = r.checksumAt(k);
    if (rec_) {
        // Appends only when k is the next index, so samples[k] stays tied to frame (k + 1) *
        // sampleEvery.
        if (rec_->samples.size() == k) rec_->samples.push_back(sample(check));
        return;
    }
    if (k != nextSample_ || k >= played_->samples.size()) return;
    // Counted before the early return below, since pathMatched needs to know that the playback
    // reached every sample, even though just the first difference is kept.
    ++nextSample_;
    if (verdict_.firstDiff != 0) return;
    const RunSample now = sample(check);
    if (!RunFile::samePose(now, played_->samples[k]) ||
        (check && now.checksum != played_->samples[k].checksum))
        verdict_.firstDiff = f - 1;
}

// Closes a recording or judges a playback, whichever is running. Either way it clears the state it
// tested, so a second call for the same run does nothing.
void Replays::finishRun(bool won, float seconds, float health) {
    const RunFile::Result result = won ? RunFile::Result::Won : RunFile::Result::Lost;
    if (recording()) {
        InputTape& tape = u_.input.tape();
        rec_->result = result;
        rec_->frames = tape.frames();
        rec_->seconds = seconds;
        rec_->health = health;
        rec_->endHash = endHash();
        rec_->input = tape.takeStream();
        tape.stop();
        // The move empties rec_ before the callback, so recording() is already false there and the
        // finished run is reached through last_.
        last_ = std::move(rec_);
        if (onRunFinished) onRunFinished(*last_);
        return;
    }
    if (!playOn_ || verdict_.ended) return;
    verdict_.ended = true;
    verdict_.endFrame = u_.input.tape().frames();
    verdict_.endHash = endHash();
    verdict_.wonAsRecorded = result == played_->result;
    // Judges the end alone: result, frame count and end hash. pathMatched judges the samples on
    // the way, so one may hold without the other.
    verdict_.matched = verdict_.wonAsRecorded && verdict_.endFrame == played_->frames &&
                       verdict_.endHash == played_->endHash;
    verdict_.pathMatched = verdict_.firstDiff == 0 && nextSample_ == played_->samples.size();
    // The samples agreed but the end did not, so the end is given as the place: an endFrame of
    // 1234 reports 1233.
    if (!verdict_.matched && verdict_.firstDiff == 0)
        verdict_.firstDiff = verdict_.endFrame > 0 ? verdict_.endFrame - 1 : 0;
    // The rest (the end screen, the player's own taps there) is live again.
    playOn_ = false;
    u_.prefs.endStandIn();
    u_.input.tape().stop();
    u_.input.holdTape(false);
    held_ = false;
}

namespace {
// Goes depth first through local poses, so the order of children counts. Inactive objects are
// hashed too, marked by a missing constant. The rotations keep equal fields from cancelling: x = y
// = 1 would otherwise XOR to 0.
uint32_t hashTree(const Transform& t, uint32_t h) {
    const SceneObject& o = t.sceneObject();
    const Vec3 p = t.localPosition();
    const Quat q = t.localRotation();
    // One step of the chain per object: its words are folded first, side by side.
    const uint32_t v = bitsOf(p.x) ^ std::rotl(bitsOf(p.y), 5) ^ std::rotl(bitsOf(p.z), 11) ^
                       std::rotl(bitsOf(q.w), 17) ^ std::rotl(bitsOf(q.x), 23) ^ std::rotl(bitsOf(q.y), 27) ^
                       std::rotl(bitsOf(q.z), 30) ^ (o.activeSelf() ? 0x9e3779b9u : 0u);
    h = mix(h, v);
    for (const Transform* c : t.children())
        h = hashTree(*c, h);
    return h;
}
} // namespace

uint32_t Replays::checksum() const {
    uint32_t h = 2166136261u;
    for (const SceneObject* o : u_.world.allObjects()) {
        // Only roots start a walk, as hashTree reaches their children; skipping a root therefore
        // leaves out its whole subtree.
        if (o->isPrototype() || o->destroyed() || o->transform().parent() || o->keptAcrossLoads()) continue;
        bool skip = false;
        for (const Ref<SceneObject>& g : ignored_)
            if (g.get() == o) skip = true;
        if (!skip) h = hashTree(o->transform(), h);
    }
    return h;
}

// Used for the recorded end and the played one alike, so the two strings can be compared.
// References to objects already gone are passed over.
std::string Replays::endHash() const {
    std::vector<const SceneObject*> skip;
    for (const Ref<SceneObject>& g : ignored_)
        if (g) skip.push_back(g.get());
    return stateHash(u_.world, true, skip);
}

} // namespace sky
