#pragma once

#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/value.h"

namespace vexo {

class Component;
class GameObject;
class TypeInfo;
struct RecordInfo;
namespace detail {
struct TypeInfoAccess;
}

// What a reflected field holds; the scene loader and the scenario runner read this to
// turn their text into a Value the field accepts.
enum class Kind { Bool, Int, Float, String, Vec3, Object, Component, List, Record, Any };

struct Shape {
    Kind kind;
    const TypeInfo& (*component_type)() = nullptr;  // Kind::Component: the required type
    const RecordInfo& (*record)() = nullptr;        // Kind::Record
    const Shape* element = nullptr;                 // Kind::List
};

std::string describe(const Shape& shape);

// Context for turning a Value into a field value: references are checked against the
// live entities.
struct ConvertContext {
    EntityTable* entities = nullptr;
    // Copying a component into a new one of the same type: values are taken as they are,
    // without the checks that guard scene data (a binding whose target died stays empty).
    bool copying = false;
};

// Where the references of a tree being copied go: a reference to an object or component
// of the original tree points at its copy afterwards. `pairs` maps the original's slot
// index to the copy's handle.
struct HandleRemap {
    const std::vector<std::pair<uint32_t, Handle>>* pairs = nullptr;
    const EntityTable* entities = nullptr;
    // The copy's handle for a live original inside the tree; `h` itself otherwise.
    Handle map(Handle h) const;
};

// A field of a reflected component or record. `set` returns an empty text on success
// and the reason otherwise; the target is left unchanged on failure.
struct FieldInfo {
    std::string name;
    const Shape* shape = nullptr;
    bool required = false;  // scene data must give it
    std::function<Value(const void* owner)> get;
    std::function<std::string(void* owner, const Value&, const ConvertContext&)> set;
    // Points the field's references into a copied tree; empty for fields that hold none.
    std::function<void(void* owner, const HandleRemap&)> remap;
};

// A method callable by name, with at most one argument.
struct MethodInfo {
    std::string name;
    bool has_argument = false;
    Kind argument = Kind::Any;  // Bool, Int, Float or String when has_argument
    // An enumerated argument's values by name, value i at [i]; empty: numbers only.
    std::vector<std::string> argument_words;
    std::function<void(Component&, const Value&)> call;
};

// Checks that `value` fits a method's argument: "" when it does, the reason otherwise.
std::string check_argument(const MethodInfo& method, const Value& value);

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find(std::string_view field_name) const;
};

// Lifecycle hooks that the engine keeps per-type lists for (the rest are plain calls).
enum Hook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookAppPause = 1u << 3,
    kHookAppFocus = 1u << 4,
};

// A pass of a per-frame hook over components of one type that stand together in the
// engine's hook list: the type's runner calls the hook directly, not through the virtual
// table, and can inline it. The lists are read afresh at every item, since a hook may add
// to them (which can move their storage) or take items out.
struct HookPass {
    const std::vector<Component*>* items;
    const std::vector<uint8_t>* ready;  // [i]: items[i] is there and has started
};
using HookRunner = void (*)(const HookPass& pass, size_t begin, size_t end);
enum FrameHook { kFrameUpdate, kFrameFixedUpdate, kFrameLateUpdate, kFrameHookCount };

class TypeInfo {
  public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    uint32_t hooks() const { return hooks_; }
    bool has_hook(Hook hook) const { return (hooks_ & hook) != 0; }
    std::unique_ptr<Component> create() const;
    bool is_abstract() const { return !factory_; }

    const FieldInfo* find_field(std::string_view field_name) const;
    const MethodInfo* find_method(std::string_view method_name) const;
    // Every field, base class fields first.
    const std::vector<const FieldInfo*>& all_fields() const { return all_fields_; }
    // This type or one derived from it. Constant time for the usual shallow hierarchies:
    // each type keeps its first ancestors by depth.
    bool is_a(const TypeInfo& other) const {
        if (&other == this)
            return true;
        if (other.depth_ >= depth_)
            return false;
        if (other.depth_ < kAncestorSlots)
            return ancestors_[other.depth_] == &other;
        return is_deep_a(other);
    }
    // Copies everything of `from` but the engine's own part into `to` (two components of
    // this type), by the class's copy assignment; false for a type that has none, which
    // is then copied field by field. A recycled component takes its buffers along, so a
    // warm copy allocates nothing.
    // The runner of a per-frame hook for components whose class is exactly this type;
    // nullptr for an abstract type.
    HookRunner frame_runner(FrameHook hook) const { return frame_runners_[size_t(hook)]; }
    bool is_exactly(const std::type_info& cpp_type) const {
        return cpp_type_ && *cpp_type_ == cpp_type;
    }
    bool can_assign() const { return bool(assign_); }
    void assign(Component& to, const Component& from) const { assign_(to, from); }

  private:
    template <class T>
    friend class TypeBuilder;
    friend struct detail::TypeInfoAccess;
    static constexpr uint32_t kAncestorSlots = 8;
    bool is_deep_a(const TypeInfo& other) const;

    std::string name_;
    const TypeInfo* base_ = nullptr;
    uint32_t depth_ = 0;                                       // the number of types above this one
    std::array<const TypeInfo*, kAncestorSlots> ancestors_{};  // [d]: the ancestor at depth d
    uint32_t hooks_ = 0;
    const std::type_info* cpp_type_ = nullptr;
    std::array<HookRunner, kFrameHookCount> frame_runners_{};
    std::function<std::unique_ptr<Component>()> factory_;
    std::function<void(Component&, const Component&)> assign_;
    std::vector<FieldInfo> fields_;
    std::vector<const FieldInfo*> all_fields_;  // filled once the type is described
    std::vector<MethodInfo> methods_;
    // Every method by name, this type's over its bases' (filled once the type is
    // described), so a call by name costs one lookup however long the lists are.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, const MethodInfo*, NameHash, std::equal_to<>> method_index_;
    bool methods_indexed_ = false;
};

// ---- Conversions between C++ field types and Values -------------------------------------

template <class T, class = void>
struct ValueTraits;

namespace detail {
std::string mismatch(const char* expected, const Value& found);
}

template <>
struct ValueTraits<bool> {
    static const Shape& shape() {
        static const Shape s{Kind::Bool};
        return s;
    }
    static Value to_value(bool v) { return Value(v); }
    static std::string from_value(const Value& v, bool& out, const ConvertContext&) {
        if (!v.is<bool>())
            return detail::mismatch("true or false", v);
        out = v.as<bool>();
        return {};
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const Shape& shape() {
        static const Shape s{Kind::Int};
        return s;
    }
    static Value to_value(T v) { return Value(int64_t(v)); }
    static std::string from_value(const Value& v, T& out, const ConvertContext&) {
        if (!v.is<int64_t>())
            return detail::mismatch("an integer", v);
        int64_t i = v.as<int64_t>();
        if (i < int64_t(std::numeric_limits<T>::min()) ||
            i > int64_t(std::numeric_limits<T>::max()))
            return "integer " + describe(v) + " is out of range";
        out = T(i);
        return {};
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const Shape& shape() {
        static const Shape s{Kind::Int};
        return s;
    }
    static Value to_value(T v) { return Value(int64_t(v)); }
    static std::string from_value(const Value& v, T& out, const ConvertContext&) {
        if (!v.is<int64_t>())
            return detail::mismatch("an integer", v);
        out = T(v.as<int64_t>());
        return {};
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const Shape& shape() {
        static const Shape s{Kind::Float};
        return s;
    }
    static Value to_value(T v) { return Value(double(v)); }
    static std::string from_value(const Value& v, T& out, const ConvertContext&) {
        if (!v.is_number())
            return detail::mismatch("a number", v);
        double d = v.as_number();
        if (!std::isfinite(d))
            return "number " + describe(v) + " is not finite";
        if (std::fabs(d) > double(std::numeric_limits<T>::max()))
            return "number " + describe(v) + " is out of range";
        out = T(d);
        return {};
    }
};

template <>
struct ValueTraits<std::string> {
    static const Shape& shape() {
        static const Shape s{Kind::String};
        return s;
    }
    static Value to_value(const std::string& v) { return Value(v); }
    static std::string from_value(const Value& v, std::string& out, const ConvertContext&) {
        if (!v.is<std::string>())
            return detail::mismatch("a text", v);
        out = v.as<std::string>();
        return {};
    }
};

template <>
struct ValueTraits<Vec3> {
    static const Shape& shape() {
        static const Shape s{Kind::Vec3};
        return s;
    }
    static Value to_value(Vec3 v) { return Value(v); }
    static std::string from_value(const Value& v, Vec3& out, const ConvertContext&) {
        if (!v.is<Vec3>())
            return detail::mismatch("a vector [x, y, z]", v);
        out = v.as<Vec3>();
        return {};
    }
};

// Any value at all (a bound method's argument, for instance).
template <>
struct ValueTraits<Value> {
    static const Shape& shape() {
        static const Shape s{Kind::Any};
        return s;
    }
    static Value to_value(const Value& v) { return v; }
    static std::string from_value(const Value& v, Value& out, const ConvertContext&) {
        out = v;
        return {};
    }
};

namespace detail {
// Checks that handle `h` names an entity of the wanted kind: a scene object when
// `component_type` is null, else a component of (a type derived from) it.
std::string check_reference(Handle h, const TypeInfo* component_type, const ConvertContext& cx);
}  // namespace detail

template <class T>
struct ValueTraits<Ref<T>> {
    static const Shape& shape() {
        if constexpr (std::is_same_v<T, GameObject>) {
            static const Shape s{Kind::Object};
            return s;
        } else {
            static const Shape s{Kind::Component, &T::static_type};
            return s;
        }
    }
    static Value to_value(const Ref<T>& r) { return r.get() ? Value(r.handle()) : Value(); }
    static std::string from_value(const Value& v, Ref<T>& out, const ConvertContext& cx) {
        if (v.is_none()) {
            out = Ref<T>();
            return {};
        }
        if (!v.is<Handle>())
            return detail::mismatch("a reference", v);
        const TypeInfo* wanted = nullptr;
        if constexpr (!std::is_same_v<T, GameObject>)
            wanted = &T::static_type();
        std::string error = detail::check_reference(v.as<Handle>(), wanted, cx);
        if (!error.empty())
            return error;
        out = Ref<T>(cx.entities, v.as<Handle>());
        return {};
    }
};

template <class T>
struct ValueTraits<std::vector<T>> {
    static const Shape& shape() {
        static const Shape s{Kind::List, nullptr, nullptr, &ValueTraits<T>::shape()};
        return s;
    }
    static Value to_value(const std::vector<T>& list) {
        ValueList out;
        out.reserve(list.size());
        for (const auto& item : list)
            out.push_back(ValueTraits<T>::to_value(item));
        return Value(std::move(out));
    }
    static std::string from_value(const Value& v, std::vector<T>& out, const ConvertContext& cx) {
        if (!v.is<ValueList>())
            return detail::mismatch("a list", v);
        const ValueList& list = v.as<ValueList>();
        std::vector<T> result(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            std::string error = ValueTraits<T>::from_value(list[i], result[i], cx);
            if (!error.empty()) {
                std::string where = "[";
                where += std::to_string(i);
                where += "]: ";
                return where + error;
            }
        }
        out = std::move(result);
        return {};
    }
};

// Plain structs that describe themselves with `static const RecordInfo& record()`.
template <class T>
struct ValueTraits<T, std::void_t<decltype(T::record())>> {
    static const Shape& shape() {
        static const Shape s{Kind::Record, nullptr, &T::record};
        return s;
    }
    static Value to_value(const T& v) {
        ValueRecord out;
        for (const FieldInfo& f : T::record().fields)
            out.emplace_back(f.name, f.get(&v));
        return Value(std::move(out));
    }
    static std::string from_value(const Value& v, T& out, const ConvertContext& cx) {
        if (!v.is<ValueRecord>())
            return detail::mismatch("a record", v);
        const RecordInfo& info = T::record();
        T result = out;
        for (const auto& [key, member] : v.as<ValueRecord>()) {
            const FieldInfo* f = info.find(key);
            if (!f)
                return "unknown member \"" + key + "\" of " + info.name;
            std::string error = f->set(&result, member, cx);
            if (!error.empty())
                return key + ": " + error;
        }
        if (!cx.copying) {
            std::string error = T::validate(result, cx);
            if (!error.empty())
                return error;
        }
        out = std::move(result);
        return {};
    }
};

// Finds the references inside a field's value for HandleRemap; `any` is false for the
// types that cannot hold one, whose fields then get no remap step.
template <class F, class = void>
struct HandleWalk {
    static constexpr bool any = false;
    static void remap(F&, const HandleRemap&) {}
};

template <class T>
struct HandleWalk<Ref<T>> {
    static constexpr bool any = true;
    static void remap(Ref<T>& r, const HandleRemap& m) {
        if (!r.is_set())
            return;
        // A reference whose target died copies as an empty one, as through a Value.
        if (!m.entities->resolve(r.handle())) {
            r = Ref<T>();
            return;
        }
        Handle mapped = m.map(r.handle());
        if (!(mapped == r.handle()))
            r = Ref<T>(const_cast<EntityTable*>(m.entities), mapped);
    }
};

template <>
struct HandleWalk<Value> {
    static constexpr bool any = true;
    static void remap(Value& v, const HandleRemap& m);
};

template <class T>
struct HandleWalk<std::vector<T>> {
    static constexpr bool any = HandleWalk<T>::any;
    static void remap(std::vector<T>& list, const HandleRemap& m) {
        if constexpr (HandleWalk<T>::any)
            for (T& item : list)
                HandleWalk<T>::remap(item, m);
    }
};

template <class T>
struct HandleWalk<T, std::void_t<decltype(T::record())>> {
    static constexpr bool any = true;
    static void remap(T& v, const HandleRemap& m) {
        for (const FieldInfo& f : T::record().fields)
            if (f.remap)
                f.remap(&v, m);
    }
};

// `owner` pointers are passed as `Erased*` (Component* for components, the struct itself
// for records) and cast back to `Owner` here.
template <class Owner, class Erased, class F, class C>
FieldInfo make_field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, Owner>, "the member must belong to the owner type");
    FieldInfo f;
    f.name = std::move(name);
    f.shape = &ValueTraits<F>::shape();
    f.get = [member](const void* owner) {
        const Owner* o = static_cast<const Owner*>(static_cast<const Erased*>(owner));
        return ValueTraits<F>::to_value(o->*member);
    };
    f.set = [member](void* owner, const Value& v, const ConvertContext& cx) {
        Owner* o = static_cast<Owner*>(static_cast<Erased*>(owner));
        return ValueTraits<F>::from_value(v, o->*member, cx);
    };
    if constexpr (HandleWalk<F>::any)
        f.remap = [member](void* owner, const HandleRemap& m) {
            Owner* o = static_cast<Owner*>(static_cast<Erased*>(owner));
            HandleWalk<F>::remap(o->*member, m);
        };
    return f;
}

// Builds a record's description: RecordBuilder<S>("S").field("a", &S::a).build().
template <class S>
class RecordBuilder {
  public:
    explicit RecordBuilder(std::string name) { info_.name = std::move(name); }
    template <class F>
    RecordBuilder& field(std::string name, F S::*member) {
        info_.fields.push_back(make_field<S, S>(std::move(name), member));
        return *this;
    }
    RecordInfo build() { return std::move(info_); }

  private:
    RecordInfo info_;
};

// A record without extra checks; records that need any define their own `validate`.
struct RecordBase {
    template <class T>
    static std::string validate(const T&, const ConvertContext&) {
        return {};
    }
};

}  // namespace vexo
