// SPDX-License-Identifier: MIT
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/engine_module.h"
#include "platform/core/engine_options.h"
#include "platform/log/log.h"
#include "platform/scene/property_path.h"
#include "platform/scene/world.h"

namespace sky {

namespace {

// A key as a JSON pointer writes it: "~" as "~0", "/" as "~1".
std::string pointerToken(const std::string& key) {
    // Escapes in a single pass over the input, so the "~" of a "~1" just written is not escaped
    // again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Carries the JSON pointer of the offending value apart from the reason. The code that catches it
// knows the file name and joins the three as "FILE: POINTER: reason".
struct BuildError : std::runtime_error {
    std::string pointer;
    BuildError(std::string ptr, const std::string& why) : std::runtime_error(why), pointer(std::move(ptr)) {}
};

// Objects nested deeper than this are refused: a scene has a handful of levels, and the
// loader and every walk over a hierarchy recurse once per level.
constexpr int kMaxObjectDepth = 48;

// Turns PropertyPath's false-and-reason result into a throw, so buildObject can pass the vector
// straight to a setter.
Vec3 readVec3(const Json& j, const std::string& ptr) {
    Vec3 v;
    std::string why;
    if (!PropertyPath::readVec3(j, v, why)) throw BuildError(ptr, why);
    return v;
}

// Templates being built, innermost last: a template that contains itself, directly or
// through others, would otherwise recurse until the stack runs out.
std::vector<std::string>& templatesUnderway() {
    // One list shared by all Builders, because each nested template is built by a Builder of its
    // own. Templates::build pushes a name before building and pops it on the way out; buildObject
    // only searches.
    static std::vector<std::string> v;
    return v;
}

// Builds objects as prototypes; nothing is live until the whole file succeeded.
class Builder : public RefResolver {
  public:
    Builder(World& w, Templates& t) : world_(w), templates_(t) {}

    SceneObject& buildObject(const Json& j, const std::string& ptr, SceneObject* parent, int depth = 1) {
        if (!j.is_object()) throw BuildError(ptr, "expected an object");
        if (depth > kMaxObjectDepth)
            throw BuildError(ptr,
                             "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // Every key's type is checked before anything is built from it.
        auto expect = [&](const char* key, bool (Json::*is)() const noexcept, const char* what) {
            auto it = j.find(key);
            if (it != j.end() && !((*it).*is)())
                throw BuildError(ptr + "/" + key, std::string("expected ") + what);
        };
        expect("name", &Json::is_string, "a text");
        expect("tag", &Json::is_string, "a text");
        expect("template", &Json::is_string, "a template name");
        expect("active", &Json::is_boolean, "a bool");
        expect("keep", &Json::is_boolean, "a bool");
        expect("behaviours", &Json::is_array, "an array");
        expect("children", &Json::is_array, "an array");
        static const std::set<std::string> known = {"name",     "tag",      "layer", "active",
                                                    "position", "rotation", "scale", "behaviours",
                                                    "children", "template", "keep"};
        for (auto& [k, v] : j.items())
            if (!known.count(k)) throw BuildError(ptr + "/" + pointerToken(k), "unknown key \"" + k + "\"");
        SceneObject* o = nullptr;
        if (j.contains("template")) {
            std::string tname = j["template"].get<std::string>();
            auto& underway = templatesUnderway();
            if (std::find(underway.begin(), underway.end(), tname) != underway.end())
                throw BuildError(ptr + "/template", "template \"" + tname + "\" contains itself");
            SceneObject* proto = templates_.load(tname);
            if (!proto) throw BuildError(ptr + "/template", "unknown template \"" + tname + "\"");
            o = &world_.copyAsPrototype(*proto);
            if (parent) o->transform().setParent(&parent->transform(), false);
            fromTemplate_.insert(o);
        } else {
            o = &world_.createPrototype(j.contains("name") ? j["name"].get<std::string>()
                                                           : std::string("Object"));
            if (parent) o->transform().setParent(&parent->transform(), false);
        }
        built_.push_back(o);
        if (!parent) roots_.push_back(o);
        if (j.contains("name")) o->setName(j["name"].get<std::string>());
        if (j.contains("tag")) o->setTag(j["tag"].get<std::string>());
        if (j.contains("layer")) {
            int layer = 0;
            std::string why;
            if (!PropertyPath::readLayer(j["layer"], layer, why)) throw BuildError(ptr + "/layer", why);
            o->setLayer(layer);
        }
        if (j.contains("active")) activeFlags_.push_back({o, j["active"].get<bool>()});
        if (j.contains("keep") && j["keep"].get<bool>()) keep_.push_back(o);
        Transform& t = o->transform();
        if (j.contains("position")) t.setLocalPosition(readVec3(j["position"], ptr + "/position"));
        if (j.contains("rotation")) t.setLocalEulerAngles(readVec3(j["rotation"], ptr + "/rotation"));
        if (j.contains("scale")) t.setLocalScale(readVec3(j["scale"], ptr + "/scale"));
        if (j.contains("behaviours")) {
            const Json& bs = j["behaviours"];
            for (size_t i = 0; i < bs.size(); ++i)
                buildBehaviour(*o, bs[i], ptr + "/behaviours/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const Json& cs = j["children"];
            for (size_t i = 0; i < cs.size(); ++i)
                buildObject(cs[i], ptr + "/children/" + std::to_string(i), o, depth + 1);
        }
        return *o;
    }

    void buildBehaviour(SceneObject& o, const Json& j, const std::string& ptr) {
        if (!j.is_object() || !j.contains("class") || !j["class"].is_string())
            throw BuildError(ptr, "expected {\"class\": NAME, \"fields\": {...}}");
        std::string cname = j["class"].get<std::string>();
        const ClassInfo* info = Registry::instance().find(cname);
        if (!info) throw BuildError(ptr + "/class", "unknown class \"" + cname + "\"");
        if (!info->create) throw BuildError(ptr + "/class", "class \"" + cname + "\" cannot be created");
        for (auto& [k, v] : j.items())
            if (k != "class" && k != "fields" && k != "enabled")
                throw BuildError(ptr + "/" + pointerToken(k), "unknown key \"" + k + "\"");
        // A template copy may already carry this class: fields then override it.
        Behaviour* b = nullptr;
        if (fromTemplate_.count(&o)) b = firstBehaviourOfType(&o, info->type);
        if (!b) b = &o.addBehaviourByClass(*info);
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) throw BuildError(ptr + "/enabled", "expected a bool");
            b->setEnabled(j["enabled"].get<bool>());
        }
        if (!j.contains("fields")) return;
        const Json& fs = j["fields"];
        if (!fs.is_object()) throw BuildError(ptr + "/fields", "expected an object");
        for (auto& [k, v] : fs.items()) {
            std::string fptr = ptr + "/fields/" + pointerToken(k), why;
            const FieldInfo* f = PropertyPath::findField(*info, k, why);
            if (!f) throw BuildError(fptr, why);
            if (f->isReference) {
                refs_.push_back({Ref<Behaviour>(b), f, v, fptr});
                continue;
            }
            if (!PropertyPath::writeField(*b, *f, v, nullptr, why)) throw BuildError(fptr, why);
        }
        std::string why;
        if (!b->assetsReady(why)) throw BuildError(ptr, why);
    }

    // Must run after the last buildObject, when each name a reference may use exists. Passes this
    // Builder as the resolver, so writeField looks paths up through resolve.
    void resolveRefs() {
        for (auto& r : refs_) {
            std::string why;
            if (!PropertyPath::writeField(*r.target, *r.field, r.value, this, why))
                throw BuildError(r.pointer, why);
        }
    }

    // Paths name objects from a root of this build (or a kept object of the engine).
    SceneObject* resolve(const std::string& path) override {
        std::string_view p = path;
        if (!p.empty() && p[0] == '/') p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view head = p.substr(0, slash);
        for (SceneObject* o : roots_) {
            if (o->transform().parent() || o->name() != head) continue;
            if (slash == std::string_view::npos) return o;
            if (Transform* t = o->transform().find(p.substr(slash + 1))) return &t->sceneObject();
        }
        if (rootForRelative_) {
            if (p.empty() || p == ".") return rootForRelative_;
            if (Transform* t = rootForRelative_->transform().find(p)) return &t->sceneObject();
        }
        SceneObject* o = world_.findPath(p);
        // While the scene being replaced still runs, only what outlives it may be named.
        if (o && keptOnly_ && !o->transform().root().sceneObject().keptAcrossLoads()) return nullptr;
        return o;
    }

    void finishFlags() {
        for (auto& [o, a] : activeFlags_)
            o->setActive(a);
    }
    void abandon() {
        for (SceneObject* o : built_)
            if (!o->transform().parent()) world_.destroy(*o);
        built_.clear();
        roots_.clear();
    }

    // Worked out anew from the current parents, unlike roots_, which notes what was top level when
    // it was built.
    std::vector<SceneObject*> roots() const {
        std::vector<SceneObject*> r;
        for (SceneObject* o : built_)
            if (!o->transform().parent()) r.push_back(o);
        return r;
    }
    // Counts objects described in the document, not the children a template copy brings along.
    // That matches what countObjects counts, so the two can be divided for the progress.
    size_t builtCount() const { return built_.size(); }
    SceneObject* rootForRelative_ = nullptr;
    std::vector<SceneObject*> keep_;
    // Set for background loads, whose references resolve before the old scene is cleared. Without
    // it a new object could end up pointing at one that is about to be destroyed.
    bool keptOnly_ = false;

  private:
    struct PendingRef {
        Ref<Behaviour> target;
        const FieldInfo* field;
        Json value;
        std::string pointer;
    };
    World& world_;
    Templates& templates_;
    std::vector<SceneObject*> built_;
    std::vector<SceneObject*> roots_; // of built_, for the paths of references
    std::vector<PendingRef> refs_;
    std::vector<std::pair<SceneObject*, bool>> activeFlags_;
    std::set<SceneObject*> fromTemplate_;
};

// Runs before anything reads the document. Later code indexes doc["objects"] on a const Json,
// which is only allowed when the key exists, and this check guarantees that it does and that it is
// an array.
void checkDocument(const Json& doc) {
    if (!doc.is_object()) throw BuildError("", "expected a JSON object");
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "settings" && k != "name" && k != "generatedBy")
            throw BuildError("/" + k, "unknown key \"" + k + "\"");
    // A generated scene names the tool that writes it; nothing is built from that.
    if (doc.contains("generatedBy") && !doc["generatedBy"].is_string())
        throw BuildError("/generatedBy", "expected a text");
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) throw BuildError("/settings", "expected an object");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array())
        throw BuildError("/objects", "expected an array");
}

// Objects in a list and below, for the share of a load that building them is.
size_t countObjects(const Json& list, int depth = 1) {
    // Runs before the objects themselves are checked, so odd entries are counted, not refused. Two
    // objects, one of them with three children, give 5. The depth limit is the Builder's own and
    // bounds the recursion for a file that buildObject will refuse later.
    size_t n = 0;
    if (!list.is_array() || depth > kMaxObjectDepth) return n;
    for (const Json& o : list) {
        ++n;
        if (o.is_object())
            if (auto it = o.find("children"); it != o.end()) n += countObjects(*it, depth + 1);
    }
    return n;
}

// The last steps of every load, once all objects are built and their references resolved.
void finishBuild(World& world, const Json& doc, Builder& b) {
    if (doc.contains("settings"))
        for (EngineModule* m : world.modules())
            m->onSceneSettings(doc["settings"]);
    b.finishFlags();
    for (SceneObject* o : b.keep_)
        world.keepAcrossLoads(*o);
    for (EngineModule* m : world.modules())
        m->onSceneStarting();
    for (SceneObject* r : b.roots())
        world.adopt(*r);
}

// Shares of a background load's work: reading and parsing the file, building its objects,
// the modules' preparing; the switch (references, the old scene's end, awake) takes the rest.
constexpr float kReadShare = 0.35f;
constexpr float kBuiltShare = 0.8f;
constexpr float kPreparedShare = 0.9f;

} // namespace

// State of the one background load, carried from frame to frame. The steps run strictly in the
// order of the enum.
struct SceneManager::AsyncLoad {
    enum class Step { Read, Build, Prepare, Switch };
    Step step = Step::Read;
    // False while the load is only prepared ahead: it then never switches.
    bool requested = true;
    float progress = 0;
    // The file being read on a worker thread, for a load prepared ahead.
    std::future<Parsed> reading;
    std::string name, file;
    // Shared with the cache, so the document stays alive for this load even if the cache entry is
    // replaced meanwhile.
    std::shared_ptr<const Json> doc;
    std::unique_ptr<Builder> builder;
    // Filled by Templates::record during the Build step and read at the switch, to carry these
    // prototypes over the clearing of the old scene.
    std::vector<std::string> templatesUsed;
    // Index of the next entry of "objects" to build; this is where the following Build step
    // resumes.
    size_t nextRoot = 0;
    size_t objectsTotal = 0;
};

SceneManager::SceneManager(World& w, Templates& t, Log& log, const EngineOptions& opts)
    : prepareAhead_(!opts.headless), world_(w), templates_(t), log_(log), opts_(opts) {
    std::string file = opts_.assetsDir + "/scenes/build.json";
    if (!std::ifstream(file)) return;
    Json j;
    std::string why;
    if (!readJsonFile(file, j, why)) {
        log_.error(file + ": : " + why);
        return;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log_.error(file + ": /scenes: expected an array of scene names");
        return;
    }
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const Json& s = j["scenes"][i];
        if (!s.is_string()) {
            log_.error(file + ": /scenes/" + std::to_string(i) + ": expected a scene name");
            build_.clear();
            return;
        }
        build_.push_back(s.get<std::string>());
    }
}
SceneManager::~SceneManager() = default;

std::string SceneManager::scenePath(const std::string& name) const {
    return opts_.assetsDir + "/scenes/" + name + ".json";
}

int SceneManager::activeSceneIndex() const {
    // A scene that is not in the build list gives -1; a name listed twice gives its first
    // position.
    auto it = std::find(build_.begin(), build_.end(), active_);
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

bool SceneManager::loadScene(const std::string& name) {
    std::ifstream probe(scenePath(name));
    if (!probe) {
        log_.error("Scene '" + name + "' couldn't be loaded: no such scene");
        return false;
    }
    pending_ = name;
    return true;
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(build_.size())) {
        log_.error("Scene with build index " + std::to_string(index) + " couldn't be loaded");
        return false;
    }
    return loadScene(build_[static_cast<size_t>(index)]);
}

bool SceneManager::loading() const {
    return load_ && load_->requested;
}

std::string SceneManager::preparing() const {
    return load_ && !load_->requested ? load_->name : std::string();
}

bool SceneManager::readyToSwitch() const {
    return load_ && load_->step == AsyncLoad::Step::Switch;
}

SceneLoad* SceneManager::loadSceneAsync(const std::string& name) {
    std::ifstream probe(scenePath(name));
    if (!probe) {
        log_.error("Scene '" + name + "' couldn't be loaded: no such scene");
        return nullptr;
    }
    if (load_ && !load_->requested && load_->name == name) {
        // Prepared ahead: go on from where it is.
        load_->requested = true;
        async_ = SceneLoad{name, load_->progress, false, true};
        return &async_;
    }
    if (load_ && load_->builder) load_->builder->abandon();
    async_ = SceneLoad{name, 0, false, true};
    load_ = std::make_unique<AsyncLoad>();
    load_->name = name;
    load_->file = scenePath(name);
    return &async_;
}

void SceneManager::prepare(const std::string& name) {
    // A load that was asked for is not disturbed, and preparing the same scene twice does not
    // start over. A missing file is passed over without a log entry; loadSceneAsync reports it if
    // the scene is asked for.
    if (!prepareAhead_ || (load_ && (load_->requested || load_->name == name))) return;
    if (!std::ifstream(scenePath(name))) return;
    if (load_ && load_->builder) load_->builder->abandon();
    load_ = std::make_unique<AsyncLoad>();
    load_->requested = false;
    load_->name = name;
    load_->file = scenePath(name);
    // When the cache has the file, reading stays without a future and the Read step takes the
    // document from there. The path is captured by value, so the worker uses no member of the
    // manager. Dropping the load while the worker still reads waits for it, because the future of
    // std::async blocks in its destructor.
    if (!cached(load_->file))
        load_->reading = std::async(std::launch::async, [file = load_->file] { return parseFile(file); });
}

void SceneManager::failAsync(const std::string& error) {
    log_.error(error);
    // A load prepared ahead has no handle yet: the load asked for later says it again.
    if (load_->requested) {
        async_.failed = true;
        async_.error = error;
    }
    if (load_->builder) load_->builder->abandon();
    load_.reset();
}

bool SceneManager::prepareModules() {
    AsyncLoad& l = *load_;
    if (l.step != AsyncLoad::Step::Prepare) {
        l.step = AsyncLoad::Step::Prepare;
        const std::vector<SceneObject*> roots = l.builder->roots();
        for (EngineModule* m : world_.modules())
            m->beginPrepare(roots);
    }
    bool busy = false;
    for (EngineModule* m : world_.modules())
        busy |= m->preparing(l.requested);
    if (busy) return false;
    l.step = AsyncLoad::Step::Switch;
    l.progress = kPreparedShare;
    return true;
}

bool SceneManager::stepAsync() {
    const bool more = stepOnce();
    // After the switch or a failure load_ is empty and the handle keeps what stepOnce or failAsync
    // wrote. The progress of a load prepared ahead stays out of the handle, which may still
    // describe an earlier load.
    if (load_ && load_->requested) async_.progress = load_->progress;
    return more;
}

bool SceneManager::stepOnce() {
    if (!load_) return false;
    AsyncLoad& l = *load_;
    Templates& templates = templates_;
    switch (l.step) {
    case AsyncLoad::Step::Read: {
        std::string why;
        bool read = false;
        if (l.reading.valid()) {
            // Read ahead on a worker thread: a load prepared ahead waits for it without
            // holding up the running scene, a load asked for waits until it is there.
            if (!l.requested && l.reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return false;
            read = keepParsed(l.file, l.reading.get(), l.doc, why);
        } else {
            read = readScene(l.file, l.doc, why);
        }
        if (!read) {
            failAsync(l.file + ": : " + why);
            return false;
        }
        try {
            checkDocument(*l.doc);
        } catch (const BuildError& e) {
            failAsync(l.file + ": " + e.pointer + ": " + e.what());
            return false;
        }
        l.objectsTotal = countObjects((*l.doc)["objects"]);
        l.builder = std::make_unique<Builder>(world_, templates);
        l.builder->keptOnly_ = true;
        l.step = AsyncLoad::Step::Build;
        l.progress = kReadShare;
        return true;
    }
    case AsyncLoad::Step::Build: {
        // Whole top-level objects, until this step's share is built: the old scene runs
        // on meanwhile, and none of the new objects is live before the switch.
        const Json& objs = (*l.doc)["objects"];
        const size_t start = l.builder->builtCount();
        templates.record(&l.templatesUsed);
        try {
            while (l.nextRoot < objs.size() &&
                   l.builder->builtCount() - start < static_cast<size_t>(kObjectsPerStep)) {
                l.builder->buildObject(objs[l.nextRoot], "/objects/" + std::to_string(l.nextRoot), nullptr);
                ++l.nextRoot;
            }
        } catch (const BuildError& e) {
            templates.record(nullptr);
            failAsync(l.file + ": " + e.pointer + ": " + e.what());
            return false;
        }
        templates.record(nullptr);
        const float built =
            l.objectsTotal ? static_cast<float>(l.builder->builtCount()) / static_cast<float>(l.objectsTotal)
                           : 1.f;
        l.progress = kReadShare + (kBuiltShare - kReadShare) * std::min(1.f, built);
        // Headless, the modules prepare nothing, and the step after the last build is the switch.
        if (l.nextRoot >= objs.size()) prepareModules();
        return true;
    }
    case AsyncLoad::Step::Prepare:
        return prepareModules();
    case AsyncLoad::Step::Switch: {
        if (!l.requested) return false;
        try {
            l.builder->resolveRefs();
        } catch (const BuildError& e) {
            failAsync(l.file + ": " + e.pointer + ": " + e.what());
            return false;
        }
        // The templates the new scene was built from stay loaded, as if it had been
        // built after the old scene went.
        std::vector<SceneObject*> spare = l.builder->roots();
        std::vector<std::pair<std::string, SceneObject*>> kept;
        for (const std::string& n : l.templatesUsed) {
            SceneObject* proto = templates.loadedPrototype(n);
            if (!proto || std::find(spare.begin(), spare.end(), proto) != spare.end()) continue;
            kept.emplace_back(n, proto);
            spare.push_back(proto);
        }
        std::unique_ptr<AsyncLoad> done = std::move(load_);
        world_.clearScene(spare);
        for (auto& [n, proto] : kept)
            templates.restore(n, proto);
        active_ = done->name;
        finishBuild(world_, *done->doc, *done->builder);
        async_.progress = 1;
        async_.isDone = true;
        return false;
    }
    }
    return false;
}

void SceneManager::advanceAsync(float dt) {
    if (!load_) return;
    // One step a frame headless, so that a scripted run switches on the same frame every
    // time. In a window, steps go on while the frame's share of time lasts: at least a
    // thirtieth of a second, and as long as the last frame took, so that drawing the
    // loading screen never takes most of the load's time. A load prepared ahead takes
    // only a sliver of each frame of the screen that runs meanwhile.
    const auto t0 = std::chrono::steady_clock::now();
    const float budget = opts_.headless      ? 0.f
                         : !load_->requested ? kAheadBudget
                                             : std::clamp(dt, 1.f / 30, 0.25f);
    do {
        if (load_->step == AsyncLoad::Step::Switch) break; // at step 6, see applyPending
        if (!stepAsync()) break;
    } while (load_ && std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count() < budget);
}

void SceneManager::applyPending() {
    // A scene asked for with loadScene goes first; a finished background load switches only when
    // no name is pending. With allowSceneActivation off it stays at the Switch step and is looked
    // at again on the next call.
    if (pending_.empty()) {
        if (load_ && load_->requested && load_->step == AsyncLoad::Step::Switch &&
            async_.allowSceneActivation)
            stepAsync();
        return;
    }
    // Emptied before the switch, so a loadScene called while the new scene is being set up is kept
    // for the next time. The clear is needed because a moved-from string has no guaranteed
    // content.
    std::string name = std::move(pending_);
    pending_.clear();
    switchNow(name);
}

bool SceneManager::loadNow(const std::string& name, std::string& error) {
    // An earlier loadScene request is dropped; otherwise applyPending would replace this scene at
    // the end of the frame.
    pending_.clear();
    return switchNow(name, &error);
}

const SceneManager::ParsedScene* SceneManager::cached(const std::string& file) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A hit needs both the size and the write time to match. If either cannot be read there is no
    // hit, and the file is parsed again. The returned pointer goes into docs_ and holds only until
    // that vector changes.
    const auto size = fs::file_size(file, ec);
    const auto stamp = ec ? fs::file_time_type{} : fs::last_write_time(file, ec);
    auto it = std::find_if(docs_.begin(), docs_.end(), [&](const ParsedScene& p) { return p.file == file; });
    if (!ec && it != docs_.end() && it->size == size && it->stamp == stamp) return &*it;
    return nullptr;
}

// Runs on a worker thread for a load prepared ahead: touches nothing but the file.
SceneManager::Parsed SceneManager::parseFile(const std::string& file) {
    namespace fs = std::filesystem;
    Parsed p;
    std::error_code ec;
    // Size and time are taken before the contents are read. If the file is written in between, the
    // noted stamp is the older one, the next comparison fails and the file is read again.
    p.size = fs::file_size(file, ec);
    if (!ec) p.stamp = fs::last_write_time(file, ec);
    p.stamped = !ec;
    auto fresh = std::make_shared<Json>();
    if (readJsonFile(file, *fresh, p.why)) p.doc = std::move(fresh);
    return p;
}

void SceneManager::forgetLargeBesides(const std::string& file) {
    // A big world parsed is some four times its file (the play scene's 3 MB, 11 MB): kept
    // while its scene is loaded again (a replay, the next level), not behind the menu. The
    // screens of the menu are small and come back often; they stay.
    std::erase_if(docs_, [&](const ParsedScene& d) { return d.file != file && d.size > kKeptLargeFile; });
}

bool SceneManager::keepParsed(const std::string& file, Parsed&& p, std::shared_ptr<const Json>& doc,
                              std::string& why) {
    forgetLargeBesides(file);
    std::erase_if(docs_, [&](const ParsedScene& d) { return d.file == file; });
    if (!p.doc) {
        why = p.why;
        return false;
    }
    doc = p.doc;
    if (p.stamped) docs_.push_back({file, p.size, p.stamp, p.doc});
    return true;
}

bool SceneManager::readScene(const std::string& file, std::shared_ptr<const Json>& doc, std::string& why) {
    forgetLargeBesides(file);
    if (const ParsedScene* c = cached(file)) {
        doc = c->doc;
        return true;
    }
    return keepParsed(file, parseFile(file), doc, why);
}

bool SceneManager::switchNow(const std::string& name, std::string* errorOut) {
    // Built beside the running scene, as a load in steps is, and all at once: the running
    // scene goes only when the new one stands, so a scene that fails to load (a bad field,
    // a required asset that cannot be read) leaves the running one as it was.
    if (!loadSceneAsync(name)) {
        if (errorOut) *errorOut = scenePath(name) + ": : no such scene";
        return false;
    }
    while (load_ && stepAsync()) {
    }
    if (load_) {
        // A step that could not finish now (it never should): the switch is refused whole.
        load_->builder ? load_->builder->abandon() : void();
        load_.reset();
        async_.failed = true;
        async_.error = scenePath(name) + ": : the load did not finish";
        log_.error(async_.error);
    }
    if (async_.failed) {
        if (errorOut) *errorOut = async_.error;
        return false;
    }
    return true;
}

// Unlike switchNow, clears nothing and leaves the active scene's name alone: the objects join
// whatever the engine already holds.
bool SceneManager::buildFile(const std::string& file, std::string& error) {
    Json doc;
    std::string why;
    if (!readJsonFile(file, doc, why)) {
        error = file + ": : " + why;
        return false;
    }
    return buildJson(doc, file, error);
}

bool SceneManager::buildJson(const Json& doc, const std::string& file, std::string& error) {
    Builder b(world_, templates_);
    try {
        checkDocument(doc);
        const Json& objs = doc["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            b.buildObject(objs[i], "/objects/" + std::to_string(i), nullptr);
        b.resolveRefs();
    } catch (const BuildError& e) {
        error = file + ": " + e.pointer + ": " + e.what();
        b.abandon();
        return false;
    }
    finishBuild(world_, doc, b);
    return true;
}

// ---- templates ----------------------------------------------------------------------

SceneObject* Templates::loadedPrototype(const std::string& name) const {
    for (auto& [n, o] : loaded_)
        if (n == name && o->lifeToken()->alive) return o;
    return nullptr;
}

SceneObject* Templates::load(const std::string& name) {
    if (record_ && std::find(record_->begin(), record_->end(), name) == record_->end())
        record_->push_back(name);
    for (auto& [n, o] : loaded_)
        if (n == name && o->lifeToken()->alive) return o;
    std::string file = assetsDir_ + "/templates/" + name + ".json";
    if (!std::ifstream(file)) {
        log_.error("no template \"" + name + "\" (" + file + ")");
        return nullptr;
    }
    Json doc;
    std::string why;
    if (!readJsonFile(file, doc, why)) {
        log_.error(file + ": : " + why);
        return nullptr;
    }
    return build(name, doc, file);
}

SceneObject* Templates::build(const std::string& name, const Json& doc, const std::string& file) {
    templatesUnderway().push_back(name);
    struct Done {
        ~Done() { templatesUnderway().pop_back(); }
    } done;
    Builder b(world_, *this);
    SceneObject* root = nullptr;
    try {
        // A generated template names the tool that writes it beside the root object's own
        // keys; the object is built without it.
        const Json* object = &doc;
        Json withoutMarker;
        if (doc.is_object() && doc.contains("generatedBy")) {
            if (!doc["generatedBy"].is_string()) throw BuildError("/generatedBy", "expected a text");
            withoutMarker = doc;
            withoutMarker.erase("generatedBy");
            object = &withoutMarker;
        }
        root = &b.buildObject(*object, "", nullptr);
        b.rootForRelative_ = root;
        b.resolveRefs();
    } catch (const BuildError& e) {
        log_.error(file + ": " + e.pointer + ": " + e.what());
        b.abandon();
        return nullptr;
    }
    b.finishFlags();
    loaded_.emplace_back(name, root);
    return root;
}

// Forgets the names only; destroying the prototypes is not done here.
void Templates::clear() {
    loaded_.clear();
}

} // namespace sky
