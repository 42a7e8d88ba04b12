// SPDX-License-Identifier: MIT
#include "platform/driver/driver.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/json_read.h"
#include "platform/driver/driver_script.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/property_path.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/state_hash.h"

namespace sky {

using namespace driver_script;

namespace {

// The one place that asks the renderer for a picture.
bool saveScreenshotFile(Engine& engine, const std::string& path) {
    return engine.renderer().saveScreenshot(path);
}

// ---- values -----------------------------------------------------------------------------

// Floats as a reader wants them: 2.5, not 2.5000000000000004.
Json tidy(const Json& j) {
    // Seven significant digits are about what a float holds, so 0.1f, which widens to
    // 0.10000000149, reads 0.1 again.
    if (j.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.7g", j.get<double>());
        return Json(std::strtod(buf, nullptr));
    }
    if (j.is_array() || j.is_object()) {
        // Containers are copied and tidied element by element, to any depth; whole numbers, texts
        // and booleans pass through unchanged.
        Json out = j;
        for (auto it = out.begin(); it != out.end(); ++it)
            *it = tidy(*it);
        return out;
    }
    return j;
}

Json vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// The tolerance grows with b, the wanted value, but not below 1e-4: a wanted 2000 accepts a
// difference of 0.2, a wanted 0.5 only 0.0001.
bool numbersClose(double a, double b) {
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
}

// Numbers compare by value, so 2 equals 2.0, and arrays element by element with the same
// tolerance. Everything else, objects included, must match exactly.
bool looselyEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return numbersClose(a.get<double>(), b.get<double>());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!looselyEqual(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

} // namespace

// Passes the saved values to the world's hash as text: a single value coins = 5 gives
// "#prefscoins=5;". With sceneOnly the text stays empty, so saved values do not affect the result.
std::string Driver::stateHash(Engine& engine, bool sceneOnly, const std::vector<const SceneObject*>& skip) {
    std::string prefs;
    if (!sceneOnly) {
        prefs += "#prefs";
        for (auto& [k, v] : engine.prefs().all()) {
            prefs += k;
            prefs += '=';
            prefs += std::to_string(v);
            prefs += ';';
        }
    }
    // The qualifier is needed: inside this member a plain stateHash would name the member itself,
    // not the free function.
    return sky::stateHash(engine.world(), sceneOnly, skip, prefs);
}

// ---- running ------------------------------------------------------------------------------

struct Driver::Impl : RefResolver {
    Engine& engine;
    std::ostream& out;
    std::string screenshotDir;
    // The script line being run, which the answers report; run sets it before each command.
    int line = 0;
    // Set by a failed command or check and not cleared again, so one failure is enough to make the
    // whole run end with status 1.
    bool failed = false;

    // If set, called with the line's text just before a tap, call, set or pref write acts, so the
    // listener still sees the state before the change.
    std::function<void(const std::string&)> onAction;
    std::string lineText;

    Impl(Engine& e, std::ostream& o, std::string dir) : engine(e), out(o), screenshotDir(std::move(dir)) {}

    // Keys in the order given ("line" first, then the command), values tidied.
    using Fields = std::initializer_list<std::pair<const char*, Json>>;
    // Writes one JSON object on one line. The braces and commas are put together by hand, since
    // that is what keeps the fields in the order given.
    void emit(Fields fields) {
        std::string text = "{";
        for (auto& [k, v] : fields) {
            if (text.size() > 1) text += ',';
            text += Json(k).dump();
            text += ':';
            // Bytes that are not valid UTF-8 are replaced; the default handler would throw and end
            // the run over one odd name.
            text += tidy(v).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        text += "}\n";
        out << text;
        // Flushed after each answer, so a program reading through a pipe sees it before the next
        // command runs.
        out.flush();
    }
    // Reports the reason but does not stop the script: the following lines still run.
    void fail(const std::string& why) {
        failed = true;
        emit({{"line", line}, {"error", why}});
    }

    // PropertyPath is handed this object as its resolver, so paths in get, set and expect follow
    // the same rules as those in tap, call and tree.
    SceneObject* resolve(const std::string& path) override { return findObject(path); }

    // Takes three forms: "@Class" is the first active object with such a behaviour, "@Class/child"
    // goes on from that object, and anything else is a path or, without a slash, a bare name.
    // Returns null when nothing matches.
    SceneObject* findObject(const std::string& path) {
        if (!path.empty() && path[0] == '@') {
            size_t slash = path.find('/');
            // For "@Enemy/Gun" the slash is at 6, so 5 characters from position 1 give "Enemy".
            std::string cls = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
            const ClassInfo* want = Registry::instance().find(cls);
            for (SceneObject* o : engine.allObjects()) {
                if (o->isPrototype() || o->destroyed() || !o->activeInHierarchy()) continue;
                for (auto& b : o->behaviours()) {
                    // A registered class also matches behaviours derived from it; an unregistered
                    // name must equal the behaviour's class name.
                    if (!(want ? b->classInfo().isA(*want) : b->classInfo().name == cls)) continue;
                    if (slash == std::string::npos) return o;
                    Transform* t = o->transform().find(path.substr(slash + 1));
                    // The first matching object decides: if it lacks the child, the answer is null
                    // and no other object of that class is tried.
                    return t ? &t->sceneObject() : nullptr;
                }
            }
            return nullptr;
        }
        if (SceneObject* o = engine.findPath(path)) return o;
        if (path.find('/') == std::string::npos) return engine.find(path);
        return nullptr;
    }

    // "Time", "Prefs" or a registered state, possibly written "GameManager.pause".
    bool special(const std::string& path, std::string& name, std::string& field) {
        // A path with a slash or a leading '@' means an object. Otherwise the text splits at the
        // first dot: "GameManager.pause" gives name "GameManager" and field "pause". Both outputs
        // may be filled even when the answer is false.
        if (path.find('/') != std::string::npos || path.empty() || path[0] == '@') return false;
        size_t dot = path.find('.');
        name = path.substr(0, dot);
        field = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        // read and write ask this first, so a registered state hides a scene object of the same
        // name.
        return name == "Time" || name == "Prefs" || engine.namedStates().find(name);
    }

    // Where the main camera shows an object: x, y in 0..1 of its viewport (origin
    // bottom-left), z the distance in front of it (negative behind). Read only; the
    // object's other properties are the scene's, read and written through PropertyPath.
    Json viewport(SceneObject& o) {
        Camera* cam = Camera::main(engine.drawLists());
        // Without a main camera the value is JSON null, not an error.
        if (!cam) return Json(nullptr);
        Vec4 vp = cam->viewportPixels();
        Vec3 s = cam->worldToScreenPoint(o.transform().position());
        // Screen pixels become fractions of the viewport: x 300 in a viewport starting at 100 and
        // 800 wide gives 200 / 800 = 0.25. A viewport without width or height gives 0 instead of
        // dividing by zero.
        return vec(Vec3(vp.z > 0 ? (s.x - vp.x) / vp.z : 0, vp.w > 0 ? (s.y - vp.y) / vp.w : 0, s.z));
    }

    Json timeState() {
        const Time& t = engine.time();
        return {{"timeScale", t.timeScale},
                {"time", t.time},
                {"frame", t.frameCount},
                {"unscaledTime", t.unscaledTime},
                {"deltaTime", t.deltaTime}};
    }

    Json prefsState() {
        // Starts as an object so that no saved values read as {} and not as null.
        Json j = Json::object();
        for (auto& [k, v] : engine.prefs().all())
            j[k] = v;
        return j;
    }

    // The value at PATH [PROP], or nothing with a reason.
    std::optional<Json> read(const std::string& path, const std::string& prop, std::string& why) {
        std::string name, field;
        if (special(path, name, field)) {
            // The field in the path and the separate property join into one: "GameManager.pause"
            // with "x" looks up "pause.x".
            if (!prop.empty()) field = field.empty() ? prop : field + "." + prop;
            if (name == "Prefs") {
                if (field.empty()) return prefsState();
                // The field is not split further, so a saved value's key may itself contain dots.
                return Json(engine.prefs().getInt(field));
            }
            // The lookup cannot be null here: special has just found the name, and it is neither
            // Time nor Prefs.
            Json whole = name == "Time" ? timeState() : engine.namedStates().find(name)->get();
            if (field.empty()) return whole;
            size_t dot = field.find('.');
            std::string f = field.substr(0, dot);
            if (!whole.is_object() || !whole.contains(f)) {
                why = name + " has no field \"" + f + "\"";
                return std::nullopt;
            }
            if (dot == std::string::npos) return whole[f];
            // Only the first part is looked up here; for "position.x" the rest, "x", is taken from
            // the value of "position".
            return PropertyPath::component(whole[f], field.substr(dot + 1), why);
        }
        // Handled before PropertyPath because it is computed from the camera and is not a property
        // of the object.
        if (prop == "viewport" || prop.rfind("viewport.", 0) == 0) {
            SceneObject* o = findObject(path);
            if (!o) {
                why = "no object at \"" + path + "\"";
                return std::nullopt;
            }
            if (prop == "viewport") return viewport(*o);
            // "viewport." is 9 characters long, so "viewport.x" leaves "x".
            return PropertyPath::component(viewport(*o), prop.substr(9), why);
        }
        return PropertyPath::get(*this, path, prop, why);
    }

    // Mirrors read: special names first, then scene objects. False means refused, with the reason
    // in why; the returns set why and then yield false through the comma operator.
    bool write(const std::string& path, const std::string& prop, const Json& value, std::string& why) {
        std::string name, field;
        if (special(path, name, field)) {
            if (!field.empty())
                field += "." + prop;
            else
                field = prop;
            if (name == "Prefs") {
                int64_t v = 0;
                if (!jsonInteger(value, v, INT32_MIN, INT32_MAX))
                    return why = "saved values are whole numbers from -2147483648 to 2147483647", false;
                // setInt puts its own reason into why, which is read to build the longer message
                // before being overwritten by it.
                if (!engine.prefs().setInt(field, static_cast<int>(v), &why))
                    return why = "\"" + field + "\" was not saved: " + why, false;
                return true;
            }
            if (name == "Time") {
                if (field != "timeScale") return why = "only Time timeScale can be set", false;
                double scale = 0;
                if (!jsonNumber(value, scale, 0, kMaxTimeScale))
                    return why = "expected a time scale from 0 to 100", false;
                engine.time().timeScale = static_cast<float>(scale);
                return true;
            }
            if (!numbersFit(value))
                return why = name + " holds ints and floats: " + value.dump() + " does not fit", false;
            const NamedStates::State* p = engine.namedStates().find(name);
            // A state registered without a setter can be read but refuses every write.
            if (!p || !p->set || !p->set(field, value))
                return why = name + " refused " + field + " = " + value.dump(), false;
            return true;
        }
        return PropertyPath::set(*this, path, prop, value, why);
    }

    // Recurses through the children. The "behaviours" and "children" keys are left out when there
    // are none, and an inactive object is listed with "active" false.
    Json tree(SceneObject& o) {
        Json bs = Json::array();
        for (auto& b : o.behaviours())
            bs.push_back(b->classInfo().name);
        Json j = {{"name", o.name()}, {"active", o.activeSelf()}};
        if (!bs.empty()) j["behaviours"] = bs;
        if (o.transform().childCount()) {
            Json cs = Json::array();
            for (Transform* c : o.transform().children())
                cs.push_back(tree(c->sceneObject()));
            j["children"] = cs;
        }
        return j;
    }

    // Stops early when the game is told to quit: a closed window or a signal must end a
    // scripted run as it ends play.
    void frames(long long n) {
        for (long long i = 0; i < n && !engine.quitRequested(); ++i)
            engine.frame(engine.options().headlessFrame);
    }

    // Indexes the tokens without checking how many there are, so a line must have passed
    // checkSyntax first, as run makes sure. Each command answers for itself, usually with one emit
    // or fail.
    void runCommand(const Line& l) {
        const auto& t = l.tokens;
        const std::string& c = t[0];
        std::string why;
        if (c == "scene") {
            // Marks the end of the log, so that only errors written during this load are held
            // against it.
            size_t before = engine.log().lines().size();
            if (!engine.scenes().loadScene(t[1])) return fail("no scene \"" + t[1] + "\"");
            frames(1); // the switch happens at the end of a frame, as in the game
            bool ok = engine.scenes().activeScene() == t[1];
            // Being the active scene is not proof enough, above all when the same scene is loaded
            // again: an error line that names the scene's path also counts as a failed load.
            for (size_t i = before; ok && i < engine.log().lines().size(); ++i) {
                const LogLine& ll = engine.log().lines()[i];
                if (ll.level == LogLevel::Error &&
                    ll.text.find(engine.scenes().scenePath(t[1])) != std::string::npos)
                    ok = false;
            }
            if (!ok) return fail("scene \"" + t[1] + "\" failed to load");
            emit({{"line", line}, {"scene", t[1]}, {"ok", true}});
        } else if (c == "run" || c == "frames") {
            double v = 0;
            parseNumber(t[1], v); // checked with the syntax
            // Rounded, not cut off, so a quotient just below a whole number does not lose a frame:
            // 1.5 seconds at 0.02 per frame is 75 frames.
            long long n = c == "frames"
                              ? static_cast<long long>(v)
                              : std::llround(v / static_cast<double>(engine.options().headlessFrame));
            frames(n);
            if (c == "run")
                emit({{"line", line}, {"run", v}, {"frames", n}, {"time", engine.time().time}});
            else
                emit({{"line", line}, {"frames", n}, {"time", engine.time().time}});
        } else if (c == "key") {
            engine.input().setKey(t[1], t[2] == "down");
            emit({{"line", line}, {"key", t[1]}, {"down", t[2] == "down"}});
        } else if (c == "scroll") {
            // The mouse wheel, as the window's event pump hands it on: it reads in the next frame.
            double d = 0;
            parseNumber(t[1], d);
            engine.input().addScroll(static_cast<float>(d));
            emit({{"line", line}, {"scroll", d}});
        } else if (c == "axis") {
            double d = 0;
            parseNumber(t[2], d);
            float v = static_cast<float>(d);
            // Registered on first use, so a script can drive an axis that nothing else has set up;
            // an existing registration is left alone. "hold" does the same for buttons.
            if (!engine.input().virtualAxisRegistered(t[1])) engine.input().registerVirtualAxis(t[1]);
            engine.input().setVirtualAxis(t[1], v);
            emit({{"line", line}, {"axis", t[1]}, {"value", v}});
        } else if (c == "hold") {
            if (!engine.input().virtualButtonRegistered(t[1])) engine.input().registerVirtualButton(t[1]);
            engine.input().setVirtualButton(t[1], t[2] == "down");
            emit({{"line", line}, {"hold", t[1]}, {"down", t[2] == "down"}});
        } else if (c == "tap") {
            tap(t[1]);
        } else if (c == "call") {
            call(l);
        } else if (c == "set") {
            Json v = parseValue(restAfter(l, 3));
            // Called before the write is tried, so it also hears of a write that is then refused.
            if (onAction) onAction(lineText);
            if (!write(t[1], t[2], v, why)) return fail(why);
            emit({{"line", line}, {"set", t[1] + " " + t[2]}, {"value", v}});
        } else if (c == "pref") {
            // A write is acknowledged only once it is on disk; otherwise the answer says so.
            double d = 0;
            // Three tokens write the value, two only read it.
            if (t.size() == 3) parseNumber(t[2], d);
            if (t.size() == 3 && onAction) onAction(lineText);
            if (t.size() == 3 && !engine.prefs().setInt(t[1], static_cast<int>(d), &why)) {
                // Marked by hand and not through fail, because this answer also carries the value
                // now held and "saved" false.
                failed = true;
                emit({{"line", line},
                      {"pref", t[1]},
                      {"value", engine.prefs().getInt(t[1])},
                      {"saved", false},
                      {"error", "\"" + t[1] + "\" was not saved: " + why}});
                return;
            }
            if (t.size() == 3)
                emit({{"line", line},
                      {"pref", t[1]},
                      {"value", engine.prefs().getInt(t[1])},
                      {"saved", true},
                      {"exists", true}});
            else
                emit({{"line", line},
                      {"pref", t[1]},
                      {"value", engine.prefs().getInt(t[1])},
                      {"exists", engine.prefs().hasKey(t[1])}});
        } else if (c == "get") {
            auto v = read(t[1], t.size() > 2 ? t[2] : std::string(), why);
            if (!v) return fail(why);
            emit({{"line", line}, {"get", t.size() > 2 ? t[1] + " " + t[2] : t[1]}, {"value", *v}});
        } else if (c == "expect") {
            expect(l);
        } else if (c == "tree") {
            if (t.size() > 1) {
                SceneObject* o = findObject(t[1]);
                if (!o) return fail("no object at \"" + t[1] + "\"");
                emit({{"line", line}, {"tree", tree(*o)}});
            } else {
                Json roots = Json::array();
                for (SceneObject* r : engine.roots())
                    roots.push_back(tree(*r));
                emit({{"line", line}, {"tree", roots}});
            }
        } else if (c == "hash") {
            // With a value it is a check too: a recorded run must end in the state it did.
            std::string h = Driver::stateHash(engine);
            if (t.size() > 1) {
                bool ok = h == t[1];
                if (!ok) failed = true;
                emit({{"line", line}, {"hash", h}, {"expected", t[1]}, {"ok", ok}});
            } else {
                emit({{"line", line}, {"hash", h}});
            }
        } else if (c == "screenshot") {
            screenshot(t[1]);
        }
    }

    // Refuses a button that is inactive, disabled or not interactable, so a script cannot press
    // what the game has switched off.
    void tap(const std::string& path) {
        SceneObject* o = findObject(path);
        if (!o) return fail("tap refused: no object at \"" + path + "\"");
        if (!o->activeInHierarchy()) return fail("tap refused: \"" + path + "\" is not active");
        Behaviour* button = nullptr;
        // The button is recognised by its "Tap" operation, not by its class; the first behaviour
        // that has one is used.
        for (auto& b : o->behaviours())
            if (b->classInfo().findOp("Tap")) {
                button = b.get();
                break;
            }
        if (!button) return fail("tap refused: \"" + path + "\" has no button");
        if (!button->enabled()) return fail("tap refused: the button on \"" + path + "\" is disabled");
        // The field is optional: a button without it, or with one that is not a boolean, counts as
        // interactable.
        if (const FieldInfo* f = button->classInfo().findField("interactable")) {
            Json v = f->get(*button);
            if (v.is_boolean() && !v.get<bool>())
                return fail("tap refused: the button on \"" + path + "\" is not interactable");
        }
        // Placed after all the checks, so a refused tap is not reported as an action.
        if (onAction) onAction(lineText);
        button->call("Tap");
        emit({{"line", line}, {"tap", path}, {"ok", true}});
    }

    void call(const Line& l) {
        const auto& t = l.tokens;
        SceneObject* o = findObject(t[1]);
        if (!o) return fail("no object at \"" + t[1] + "\"");
        const OpInfo* info = nullptr;
        // The first behaviour with the operation decides how the argument is read; the message
        // itself then goes to the object, and "ran" reports the count it returns.
        for (auto& b : o->behaviours())
            if ((info = b->classInfo().findOp(t[2]))) break;
        if (!info) return fail("no behaviour of \"" + t[1] + "\" has an operation \"" + t[2] + "\"");
        OpArg arg;
        std::string raw = restAfter(l, 3);
        // With no text after the operation, arg keeps its default value.
        if (!raw.empty()) {
            Json j = parseValue(raw);
            // An object argument is written as a path and resolved here, so a wrong path fails
            // before anything is called.
            if (info->arg == ArgKind::Object) {
                if (!j.is_string()) return fail("operation \"" + t[2] + "\" takes an object path");
                SceneObject* target = findObject(j.get<std::string>());
                if (!target) return fail("no object at \"" + j.get<std::string>() + "\"");
                arg = target;
            } else if (j.is_boolean()) {
                arg = j.get<bool>();
            } else if (j.is_number_integer()) {
                int v = 0;
                if (!jsonInt(j, v))
                    return fail("operation \"" + t[2] + "\" takes an int from -2147483648 to 2147483647");
                arg = v;
            } else if (j.is_number()) {
                float v = 0;
                if (!jsonFloat(j, v))
                    return fail("operation \"" + t[2] + "\" takes a float within its range");
                arg = v;
            } else if (j.is_string()) {
                arg = j.get<std::string>();
            } else {
                return fail("an operation takes an int, float, bool, text or object path");
            }
        }
        if (onAction) onAction(lineText);
        int n = o->sendMessage(t[2], arg);
        emit({{"line", line}, {"call", t[1] + " " + t[2]}, {"ran", n}});
    }

    void expect(const Line& l) {
        const auto& t = l.tokens;
        std::string why;
        if (t[1] == "log") {
            std::string text = restAfter(l, 2);
            // Quoted text is read as a JSON string, so escapes work; unquoted text, or quoted text
            // that does not parse to a string, is searched for as written.
            if (text.size() >= 2 && text.front() == '"') {
                Json j = parseValue(text);
                if (j.is_string()) text = j.get<std::string>();
            }
            bool ok = engine.log().contains(text);
            if (!ok) failed = true;
            emit({{"line", line}, {"expect", "log"}, {"text", text}, {"ok", ok}});
            return;
        }
        // "expect pref coins >= 5" reads the saved value "coins" through the same path as "get
        // Prefs coins".
        std::string path = t[1] == "pref" ? "Prefs" : t[1];
        // "expect GameManager.pause == true" names the value in the path alone.
        bool short_ = validOp(t[2]);
        std::string prop = short_ ? std::string() : t[2];
        std::string what = short_ ? t[1] : t[1] + " " + t[2];
        std::optional<Json> actual = read(path, prop, why);
        if (!actual) return fail(why);
        // The short form has its operator third and its value from the fourth token on; "expect
        // Player position.x > 2" has each one place later.
        Json want = parseValue(restAfter(l, short_ ? 3 : 4));
        const std::string& op = short_ ? t[2] : t[3];
        bool ok = false;
        if (op == "==" || op == "!=") {
            // One comparison serves both operators: for "!=" the right side is false, so the check
            // passes when the values are not equal.
            ok = looselyEqual(*actual, want) == (op == "==");
        } else {
            // Ordering needs numbers on both sides; anything else fails with a message instead of
            // comparing as false.
            if (!actual->is_number() || !want.is_number())
                return fail(what + ": " + op + " compares numbers; got " + actual->dump());
            double a = actual->get<double>(), b = want.get<double>();
            ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
        }
        if (!ok) failed = true;
        emit({{"line", line},
              {"expect", what},
              {"op", op},
              {"expected", want},
              {"actual", *actual},
              {"ok", ok}});
    }

    void screenshot(const std::string& name) {
        // Without a window or a directory this only logs an error and leaves failed alone, so the
        // picture is skipped and the script's status does not change.
        if (engine.headless() || screenshotDir.empty()) {
            engine.log().error(
                "screenshots need a window (run with --script FILE --screenshot DIR, without --headless)");
            return;
        }
        std::string path = screenshotDir + "/" + name + ".png";
        if (!saveScreenshotFile(engine, path)) return fail("screenshot " + path + " could not be saved");
        emit({{"line", line}, {"screenshot", path}, {"ok", true}});
    }
};

Driver::Driver(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
Driver::~Driver() = default;

int Driver::runFile(const std::string& path) {
    if (path == "-") return run(std::cin);
    std::ifstream in(path);
    if (!in) {
        out_ << Json({{"line", 0}, {"error", "cannot open script " + path}}).dump() << '\n';
        return 2;
    }
    return run(in);
}

// Reads and checks the script, then runs it line by line. Returns 0 when all went well, 1 when a
// command or check failed, 2 when the script is malformed and nothing was run, and kStopped when
// the game was told to quit with lines left.
int Driver::run(std::istream& script) {
    Impl impl(engine_, out_, screenshotDir_);
    impl.onAction = onAction;
    // The whole script is checked first, so that a typo stops it before anything runs.
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    bool malformed = false;
    while (std::getline(script, text)) {
        ++number;
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3); // a byte-order mark
        Line l;
        // Counts blank and comment lines too, so the number matches what an editor shows.
        l.number = number;
        l.text = stripComment(text);
        std::string why;
        if (!tokenize(l, why) || (!l.tokens.empty() && !checkSyntax(l, why))) {
            impl.emit({{"line", number}, {"error", "line " + std::to_string(number) + ": " + why}});
            malformed = true;
            // Goes on reading, so one pass reports every malformed line.
            continue;
        }
        if (!l.tokens.empty()) lines.push_back(std::move(l));
    }
    if (malformed) return 2;

    Log& log = engine_.log();
    // Holds impl by reference, so it must not stay in the log after this function returns; the old
    // sink is put back at the end for that reason.
    auto logLine = [&impl](const LogLine& l) {
        impl.emit({{"log", logLevelName(l.level)}, {"text", l.text}});
    };
    for (const LogLine& l : log.lines())
        logLine(l); // what start-up said
    auto previous = log.sink;
    log.sink = logLine;
    int status = impl.failed ? 1 : 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Asked before each line because commands such as get run no frames of their own in which
        // a signal could be noticed.
        engine_.checkStopSignals();
        // Looked at only while a line is waiting: a quit during the last line leaves nothing
        // undone and keeps the status as it is.
        if (engine_.quitRequested()) {
            // Includes the current line: with 5 lines and i at 3, 2 were not run.
            const std::string left = std::to_string(lines.size() - i);
            impl.emit(
                {{"line", lines[i].number},
                 {"stopped", "the game was told to quit; " + left + " line(s) from here were not run"}});
            // Replaces the 1 of an earlier failure; that failure still shows in its own answer.
            status = kStopped;
            break;
        }
        impl.line = lines[i].number;
        impl.lineText = lines[i].text;
        impl.runCommand(lines[i]);
        if (impl.failed) status = 1;
    }
    log.sink = previous;
    return status;
}

} // namespace sky
