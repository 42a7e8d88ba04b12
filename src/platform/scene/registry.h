// SPDX-License-Identifier: MIT
#pragma once
// The registry: every behaviour class declares, once and beside the class, its editor
// fields and its operations by name.
//
//   SKY_CLASS(HudCamera, r) {
//       r.field("count", &HudCamera::count);
//       r.op("start_level", &HudCamera::start_level);
//   }
//
// Scene files set the fields, the driver reads them, and messages, timed calls, tween
// completions and buttons call the operations.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/json_read.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/op_arg.h"
#include "platform/scene/scene_object.h"

namespace sky {

// Lets code that holds a behaviour only by its base class read, write and copy its fields and call
// its operations by name. The macros at the end define a static ClassRegistrar, which runs the
// class's description through a ClassBuilder and then publishes the ClassInfo. The builder wraps
// member pointers in closures that cast the behaviour to its class and hand the value to the Codec
// of its type, which converts to and from JSON and remaps references when a subtree is copied.
// Operations get their argument through the argAs functions, chosen at compile time from the
// method's signature.
class Behaviour;
class SceneObject;
using Json = nlohmann::json;

// Raised by a field setter when a value does not fit the field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a reference path into an object while a scene, template or driver sets fields.
struct RefResolver {
    virtual ~RefResolver() = default;
    // Null means that there is no such object; the reference codecs turn that into a FieldError.
    virtual SceneObject* resolve(const std::string& path) = 0;
};
// Maps an object of a copied subtree to its copy (identity outside the subtree).
using RemapFn = std::function<SceneObject*(SceneObject*)>;

// The closures that the builder stores here cast without a check, so they may be given only
// behaviours of the class that registered the field or of a subclass.
struct FieldInfo {
    std::string name;
    bool isReference = false; // set in a second pass, after the whole scene exists
    bool readout = false;     // reported by the behaviour, not part of its saved state
    std::function<Json(const Behaviour&)> get;
    // Throws FieldError when the value is refused. The resolver may be null, and then a reference
    // other than JSON null is refused.
    std::function<void(Behaviour&, const Json&, RefResolver*)> set;
    // The first behaviour is the source and the second the destination; the map redirects
    // references into a copied subtree.
    std::function<void(const Behaviour&, Behaviour&, const RemapFn&)> copy;
    // The names of an enum field's values (null for other fields): a field of an enum
    // without names could take no value, which a test of the registry catches.
    const std::vector<std::string>* enumNames = nullptr;
};

// What an operation's method takes, worked out from its signature by ArgOf. With None the argument
// given to `call` is ignored.
enum class ArgKind { None, Int, Float, Bool, Text, Object };

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Converts the argument itself, so a caller need not match `arg`: an Int operation given the
    // text "3" receives 3.
    std::function<void(Behaviour&, const OpArg&)> call;
};

// Marked transparent, together with std::equal_to<>, so that the maps can be searched with a
// string_view without building a std::string. Keys and views must hash alike, which holds because
// both are hashed as views.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Holds what one class declares for itself; findOp, findField and isA add the inherited part by
// following `base`. Classes are compared by the address of this record, so it must not be copied
// to stand for a class.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Behaviour>()> create;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, OpInfo, StringHash, std::equal_to<>> ops;
    // Null ends the walk up the bases, so the chain must never lead back to a class already in it.
    const ClassInfo* base = nullptr;
    // 0, 1, 2... in the order the classes became known: an index for tables by class.
    uint32_t index = 0;
    // Which steps the class has; only those are ticked.
    bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false, hasGui = false;

    const OpInfo* findOp(std::string_view n) const;
    const FieldInfo* findField(std::string_view n) const;
    bool isA(const ClassInfo& other) const;
};

// byType_ owns the records and byName_ points to them. A record can be found by type as soon as
// ensure has made it, but by name only after publish. The records are held by pointer, so their
// addresses stay valid while the maps grow.
class Registry {
  public:
    static Registry& instance();
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index t) const;
    ClassInfo& ensure(std::type_index t);
    void publish(ClassInfo& info); // makes it findable by name
    std::vector<const ClassInfo*> all() const;

  private:
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType_;
    std::unordered_map<std::string, ClassInfo*, StringHash, std::equal_to<>> byName_;
};

// ---- value codecs -------------------------------------------------------------------

template <class E> std::vector<std::string>& enumNames() {
    // One list per enum type, empty until declareEnum fills it. Fields keep the address of the
    // list and not its contents, so the names may be declared before or after the field.
    static std::vector<std::string> names;
    return names;
}
// Lets scene files write an enum field by name as well as by number.
template <class E> void declareEnum(std::vector<std::string> names) {
    // The position in the list is the enum's value, so the names must follow the enumerators from
    // 0 without gaps: with {"Idle", "Run"}, "Run" is written as 1.
    enumNames<E>() = std::move(names);
}

// Left undefined, so that a field of a type without a codec fails to compile. In a specialisation
// `ref` tells whether the value holds references, `set` throws FieldError for a value that does
// not fit, and `copy` takes the source first.
template <class T, class = void> struct Codec;

SceneObject* remapObject(const RemapFn& remap, SceneObject* o);
Json objectToJson(const SceneObject* o);
Behaviour* firstBehaviourOfType(SceneObject* o, std::type_index t);
Behaviour* firstBehaviourMatching(SceneObject* o, bool (*pred)(Behaviour*));
bool behaviourIsA(const Behaviour& b, std::type_index t);
SceneObject* behaviourObject(const Behaviour& b);
const LifeToken& behaviourLife(const Behaviour& b);

template <> struct Codec<bool> {
    static constexpr bool ref = false;
    static Json get(const bool& v) { return v; }
    static void set(bool& v, const Json& j, RefResolver*) {
        // Numbers are not taken as switches: 0 and 1 are refused.
        if (!j.is_boolean()) throw FieldError("expected a bool");
        v = j.get<bool>();
    }
    static void copy(const bool& s, bool& d, const RemapFn&) { d = s; }
};
template <> struct Codec<int> {
    static constexpr bool ref = false;
    static Json get(const int& v) { return v; }
    static void set(int& v, const Json& j, RefResolver*) {
        if (!jsonInt(j, v)) throw FieldError("expected a whole number from -2147483648 to 2147483647");
    }
    static void copy(const int& s, int& d, const RemapFn&) { d = s; }
};
template <> struct Codec<float> {
    static constexpr bool ref = false;
    static Json get(const float& v) { return v; }
    static void set(float& v, const Json& j, RefResolver*) {
        if (!jsonFloat(j, v)) throw FieldError("expected a finite number within the range of a float");
    }
    static void copy(const float& s, float& d, const RemapFn&) { d = s; }
};
template <> struct Codec<std::string> {
    static constexpr bool ref = false;
    static Json get(const std::string& v) { return v; }
    static void set(std::string& v, const Json& j, RefResolver*) {
        if (!j.is_string()) throw FieldError("expected a text");
        v = j.get<std::string>();
    }
    static void copy(const std::string& s, std::string& d, const RemapFn&) { d = s; }
};
template <int N, class V> struct VecCodec {
    static constexpr bool ref = false;
    static Json get(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
    static void set(V& v, const Json& j, RefResolver*) {
        if (!j.is_array() || j.size() != N)
            throw FieldError("expected an array of " + std::to_string(N) + " numbers");
        // Filled aside and assigned after the last check, so a bad element leaves the field as it
        // was.
        V out = v;
        for (int i = 0; i < N; ++i) {
            float f = 0;
            if (!jsonFloat(j[static_cast<size_t>(i)], f))
                throw FieldError("expected " + std::to_string(N) +
                                 " finite numbers within the range of a float");
            out[i] = f;
        }
        v = out;
    }
    static void copy(const V& s, V& d, const RemapFn&) { d = s; }
};
template <> struct Codec<Vec2> : VecCodec<2, Vec2> {};
template <> struct Codec<Vec3> : VecCodec<3, Vec3> {};
template <> struct Codec<Vec4> : VecCodec<4, Vec4> {};
template <> struct Codec<Color> {
    static constexpr bool ref = false;
    static Json get(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void set(Color& c, const Json& j, RefResolver*) {
        // [r,g,b] or [r,g,b,a] in 0..1, or "#rrggbb" / "#rrggbbaa".
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            // Length and digits are checked before anything is converted, because stoi reports bad
            // text with exceptions of its own, which callers waiting for a FieldError would not
            // catch.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
                s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                throw FieldError("expected a colour \"#rrggbb\"");
            // Turns the two digits at `i` into a share of 255: "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.502 and 0, and its 7 characters mean alpha 1.
            auto hex = [&](size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f;
            };
            c = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f);
            return;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            throw FieldError("expected a colour [r, g, b, a]");
        // The last entry stays when three numbers are given, so [1, 0, 0] gets alpha 1.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i)
            if (!jsonFloat(j[i], f[i])) throw FieldError("expected a colour [r, g, b, a] of finite numbers");
        c = Color(f[0], f[1], f[2], f[3]);
    }
    static void copy(const Color& s, Color& d, const RemapFn&) { d = s; }
};
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool ref = false;
    static Json get(const E& v) {
        auto& n = enumNames<E>();
        // A negative value becomes a huge index here, so it is written as a number, like a value
        // that has no name.
        auto i = static_cast<size_t>(v);
        if (i < n.size()) return n[i];
        return static_cast<int>(v);
    }
    static void set(E& v, const Json& j, RefResolver*) {
        auto& n = enumNames<E>();
        if (j.is_number()) {
            // A number is the value's position among the names: any other would be a value
            // the code has no case for.
            int64_t i = 0;
            // The upper bound is the position of the last name: three names admit 0, 1 and 2, and
            // an enum without names admits no number.
            if (n.empty() || !jsonInteger(j, i, 0, static_cast<int64_t>(n.size()) - 1))
                throw FieldError("expected a value from 0 to " +
                                 std::to_string(static_cast<int64_t>(n.size()) - 1) + " or a name (" +
                                 joined(n) + ")");
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string()) {
            // Names must match exactly, letter case included; if a name is listed twice, the first
            // position is taken.
            for (size_t i = 0; i < n.size(); ++i)
                if (n[i] == j.get_ref<const std::string&>()) {
                    v = static_cast<E>(i);
                    return;
                }
            throw FieldError("unknown enum value \"" + j.get<std::string>() + "\" (one of " + joined(n) +
                             ")");
        }
        throw FieldError("expected an enum name or number");
    }
    static std::string joined(const std::vector<std::string>& n) {
        std::string s;
        for (auto& x : n)
            s += (s.empty() ? "" : ", ") + x;
        return s;
    }
    static void copy(const E& s, E& d, const RemapFn&) { d = s; }
};
template <> struct Codec<Ref<SceneObject>> {
    static constexpr bool ref = true;
    static Json get(const Ref<SceneObject>& r) { return objectToJson(r.get()); }
    static void set(Ref<SceneObject>& r, const Json& j, RefResolver* res) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected an object path");
        // Without a resolver the path ends in the same error as one that leads to no object.
        SceneObject* o = res ? res->resolve(j.get<std::string>()) : nullptr;
        if (!o) throw FieldError("no object at path \"" + j.get<std::string>() + "\"");
        r = Ref<SceneObject>(o);
    }
    static void copy(const Ref<SceneObject>& s, Ref<SceneObject>& d, const RemapFn& m) {
        // A reference into the copied subtree moves to the copy, while one that points outside
        // keeps its target, and an empty one stays empty.
        d = Ref<SceneObject>(remapObject(m, s.get()));
    }
};
// A reference to a behaviour: written as the path of its object; the first behaviour
// of the field's class on that object is taken.
template <class B> struct Codec<Ref<B>, std::enable_if_t<!std::is_same_v<B, SceneObject>>> {
    static constexpr bool ref = true;
    static Json get(const Ref<B>& r) { return r ? objectToJson(behaviourObject(*r.get())) : Json(); }
    static void set(Ref<B>& r, const Json& j, RefResolver* res) {
        if (j.is_null()) {
            r.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected an object path");
        SceneObject* o = res ? res->resolve(j.get<std::string>()) : nullptr;
        if (!o) throw FieldError("no object at path \"" + j.get<std::string>() + "\"");
        // The lambda captures nothing, so it converts to the plain function pointer the helper
        // takes. It accepts subclasses of B too, and the outer cast turns the Behaviour found back
        // into a B, or leaves null as null.
        auto* b = dynamic_cast<B*>(
            firstBehaviourMatching(o, [](Behaviour* x) { return dynamic_cast<B*>(x) != nullptr; }));
        if (!b)
            throw FieldError("object \"" + j.get<std::string>() + "\" has no behaviour of the field's class");
        r = Ref<B>(b);
    }
    static void copy(const Ref<B>& s, Ref<B>& d, const RemapFn& m) {
        B* src = s.get();
        if (!src) {
            d.reset();
            return;
        }
        SceneObject* so = behaviourObject(*src);
        SceneObject* to = remapObject(m, so);
        // The object was not copied, so the reference keeps the very behaviour it had; a search by
        // type could pick an earlier one of the same class.
        if (to == so) {
            d = s;
            return;
        }
        // Searches the copied object for the exact class of the source, not for just any B: a
        // field of a base class that pointed to a subclass must do so again. The copied object
        // must already have its behaviours when its fields are copied.
        d = Ref<B>(dynamic_cast<B*>(firstBehaviourOfType(to, typeid(*src))));
    }
};
template <class T> struct Codec<std::vector<T>> {
    // A list takes this from its elements, so a list of references is treated as a reference
    // field.
    static constexpr bool ref = Codec<T>::ref;
    static Json get(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(Codec<T>::get(e));
        return a;
    }
    static void set(std::vector<T>& v, const Json& j, RefResolver* res) {
        if (!j.is_array()) throw FieldError("expected an array");
        // Built aside and moved in at the end, so one bad element leaves the old list whole.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::set(out[i], j[i], res);
            } catch (const FieldError& e) {
                // Lists within lists add one prefix per level, as in "element 2: element 0:
                // expected a bool".
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const RemapFn& m) {
        // Copied one by one, because each reference inside has to be remapped; assigning the whole
        // list would leave them pointing into the original subtree.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            Codec<T>::copy(s[i], d[i], m);
    }
};

// ---- class builder ------------------------------------------------------------------

template <class T> struct ArgOf;
// Only the signatures listed from here on can be operations. A const method, or one that returns a
// value, matches none of them and fails to compile.
template <class C> struct ArgOf<void (C::*)()> { static constexpr ArgKind kind = ArgKind::None; };
template <class C> struct ArgOf<void (C::*)(int)> { static constexpr ArgKind kind = ArgKind::Int; };
template <class C> struct ArgOf<void (C::*)(float)> { static constexpr ArgKind kind = ArgKind::Float; };
template <class C> struct ArgOf<void (C::*)(bool)> { static constexpr ArgKind kind = ArgKind::Bool; };
template <class C> struct ArgOf<void (C::*)(std::string)> { static constexpr ArgKind kind = ArgKind::Text; };
// The string handed over is a temporary made for the call, so the method must copy what it wants
// to keep.
template <class C> struct ArgOf<void (C::*)(const std::string&)> {
    static constexpr ArgKind kind = ArgKind::Text;
};
template <class C> struct ArgOf<void (C::*)(SceneObject*)> {
    static constexpr ArgKind kind = ArgKind::Object;
};

// These never report an error: a missing argument, or one that cannot be converted, becomes 0,
// false, an empty text or null.
int argAsInt(const OpArg& a);
float argAsFloat(const OpArg& a);
bool argAsBool(const OpArg& a);
std::string argAsText(const OpArg& a);
SceneObject* argAsObject(const OpArg& a);

// Fills a ClassInfo that it does not own. Each call returns the builder, so declarations can be
// chained, and fields keep the order in which they were declared.
template <class T> class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F> ClassBuilder& field(std::string name, F T::*member) {
        using C = Codec<F>;
        FieldInfo f;
        f.name = std::move(name);
        f.isReference = C::ref;
        if constexpr (std::is_enum_v<F>) f.enumNames = &enumNames<F>();
        // The closures capture just the member pointer, so they serve every instance of the class.
        f.get = [member](const Behaviour& b) { return C::get(static_cast<const T&>(b).*member); };
        f.set = [member](Behaviour& b, const Json& j, RefResolver* r) {
            C::set(static_cast<T&>(b).*member, j, r);
        };
        f.copy = [member](const Behaviour& s, Behaviour& d, const RemapFn& m) {
            C::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, m);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through accessors, for state kept behind setters.
    template <class F>
    ClassBuilder& property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
        using C = Codec<F>;
        // F is deduced from both accessors and must agree exactly: a getter returning std::string
        // with a setter taking const std::string& does not compile.
        FieldInfo f;
        f.name = std::move(name);
        f.isReference = C::ref;
        if constexpr (std::is_enum_v<F>) f.enumNames = &enumNames<F>();
        f.get = [getter](const Behaviour& b) { return C::get((static_cast<const T&>(b).*getter)()); };
        f.set = [setter](Behaviour& b, const Json& j, RefResolver* r) {
            // Decoded into a fresh value first; if that throws, the setter is not called and the
            // behaviour stays as it was.
            F v{};
            C::set(v, j, r);
            (static_cast<T&>(b).*setter)(v);
        };
        // The remapped value goes through the destination's setter, so whatever the setter does
        // besides storing happens on a copy too.
        f.copy = [getter, setter](const Behaviour& s, Behaviour& d, const RemapFn& m) {
            F v{};
            C::copy((static_cast<const T&>(s).*getter)(), v, m);
            (static_cast<T&>(d).*setter)(v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value the behaviour only reports (a sound playing, a car waiting): scripts and the
    // scene tools read it; writing it is refused with a message, copying leaves it alone.
    template <class F> ClassBuilder& readout(std::string name, F (T::*getter)() const) {
        using C = Codec<F>;
        FieldInfo f;
        // Copied and not moved, because the refusal message below captures the same name.
        f.name = name;
        f.readout = true;
        f.get = [getter](const Behaviour& b) { return C::get((static_cast<const T&>(b).*getter)()); };
        f.set = [name](Behaviour&, const Json&, RefResolver*) {
            throw FieldError("\"" + name + "\" is only read: the behaviour sets it itself");
        };
        f.copy = [](const Behaviour&, Behaviour&, const RemapFn&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class M> ClassBuilder& op(std::string name, M method) {
        OpInfo o;
        o.name = name;
        o.arg = ArgOf<M>::kind;
        o.call = [method](Behaviour& b, const OpArg& a) {
            T& self = static_cast<T&>(b);
            // The kind is known at compile time, so only the branch that fits the signature is
            // compiled; the other calls would not type-check for this method.
            constexpr ArgKind k = ArgOf<M>::kind;
            if constexpr (k == ArgKind::None)
                (self.*method)();
            else if constexpr (k == ArgKind::Int)
                (self.*method)(argAsInt(a));
            else if constexpr (k == ArgKind::Float)
                (self.*method)(argAsFloat(a));
            else if constexpr (k == ArgKind::Bool)
                (self.*method)(argAsBool(a));
            else if constexpr (k == ArgKind::Text)
                (self.*method)(argAsText(a));
            else
                (self.*method)(argAsObject(a));
        };
        // A second operation of the same name on this class replaces the first, unlike fields,
        // which are appended and of which findField takes the first.
        info_.ops[name] = std::move(o);
        return *this;
    }

    // Declares the registered base class, whose fields and operations are inherited.
    template <class B> ClassBuilder& base();

  private:
    ClassInfo& info_;
};

template <class T> ClassInfo& classInfoOf();

// Does its work in the constructor, so defining a static object of this type registers the class
// before main uses it.
template <class T> struct ClassRegistrar {
    ClassRegistrar(const char* name, void (*describe)(ClassBuilder<T>&)) {
        ClassInfo& info = classInfoOf<T>();
        info.name = name;
        ClassBuilder<T> b(info);
        describe(b);
        // Comes last: publish files the record under `info.name`, which must be set by then, and a
        // class found by name already has its fields and operations.
        Registry::instance().publish(info);
    }
};

} // namespace sky

#define SKY_CONCAT_(a, b) a##b
#define SKY_CONCAT(a, b) SKY_CONCAT_(a, b)

// Registers `Type` under the name `Name` (use for namespaced classes).
#define SKY_CLASS_NAMED(Type, Name, builder)                                                                 \
    static void SKY_CONCAT(skyDescribe_, __LINE__)(::sky::ClassBuilder<Type> & builder);                     \
    static const ::sky::ClassRegistrar<Type> SKY_CONCAT(skyRegistrar_, __LINE__)(                            \
        Name, &SKY_CONCAT(skyDescribe_, __LINE__));                                                          \
    static void SKY_CONCAT(skyDescribe_, __LINE__)([[maybe_unused]] ::sky::ClassBuilder<Type> & builder)

// The name is the type as spelled in the call, so a qualified type would be registered with its
// qualifier. The expansion ends in a function header, and the braces written after the macro
// become that function's body.
#define SKY_CLASS(Type, builder) SKY_CLASS_NAMED(Type, #Type, builder)
