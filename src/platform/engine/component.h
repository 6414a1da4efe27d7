#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "platform/engine/contact.h"
#include "platform/engine/entity.h"
#include "platform/engine/type_info.h"

namespace vexo {

class GameObject;
class World;
class Scheduler;

// A component of a scene object. Behaviours override the lifecycle hooks they need; the
// engine only keeps per-frame lists for the hooks a type really overrides.
class Component : public SceneEntity {
  public:
    ~Component() override = default;

    // The most derived reflected type; kept in the component, so asking costs no call.
    const TypeInfo& type() const { return *type_; }
    const TypeInfo* component_type() const final { return type_; }
    // The root of every component type: a reference of this type takes any component.
    static const TypeInfo& static_type();

    GameObject& game_object() const {
        assert(object_ && "component is not attached to an object");
        return *object_;
    }
    // Own switch; the hooks run only while it is on and the object is active in the scene.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // True between an on_enable and the matching on_disable.
    bool is_active_and_enabled() const { return on_; }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // ---- Lifecycle hooks, in the order a component meets them ----
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_collision_enter(const Contact&) {}
    virtual void on_trigger_enter(const Contact&) {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_application_focus(bool /*focused*/) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    // ---- Calls by method name after a delay in game seconds (scaled time) ----
    // Calls still run when the object has been deactivated since; they are dropped when
    // the component is destroyed or the call is cancelled. Unknown names fail loudly.
    void invoke(std::string_view method, float delay);
    void invoke_repeating(std::string_view method, float delay, float interval);
    void cancel_invoke();
    void cancel_invoke(std::string_view method);
    bool is_invoking() const { return pending_invokes_ > 0; }
    bool is_invoking(std::string_view method) const;

    // A delayed routine: `fn` runs after `delay` game seconds unless the object is
    // deactivated or destroyed first (or stop_routines is called).
    void start_routine(float delay, std::function<void()> fn);
    void stop_routines() { ++routine_epoch_; }

    // ---- Finding components ----
    template <class T>
    T* get_component() const;

  protected:
    // Only Reflected makes components: each constructor down the chain gives its own
    // type, so the most derived one is kept.
    Component() : type_(&static_type()) {}
    void set_type(const TypeInfo& type) { type_ = &type; }
    // A class's copy assignment copies its own members only: the engine's part (object,
    // switches, lifecycle state) stays with the component. TypeInfo::assign uses it.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment,cert-oop54-cpp): copies nothing
    Component& operator=(const Component&) { return *this; }

  private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    static constexpr int kListCount = 5;
    // The engine's part as a new component has it, for a kept component reused.
    void reset_lifecycle() {
        awoken_ = started_ = on_ = destroying_ = start_pending_ = false;
        list_index_.fill(-1);
        invoke_epoch_ = routine_epoch_ = 0;
        pending_invokes_ = 0;
    }

    const TypeInfo* type_;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool on_ = false;
    bool destroying_ = false;
    bool start_pending_ = false;
    std::array<int32_t, kListCount> list_index_{-1, -1, -1, -1, -1};
    uint32_t invoke_epoch_ = 0;
    uint32_t routine_epoch_ = 0;
    int32_t pending_invokes_ = 0;
};

// Gives a component class its reflected type. A class writes
//     class Foo : public Reflected<Foo> { public: static void describe(TypeBuilder<Foo>&); };
// and lists its name, scene-data fields and callable methods in `describe`.
template <class Derived, class Base = Component>
class Reflected : public Base {
  public:
    static const TypeInfo& static_type();

  protected:
    // The base's constructor gave its own type; this one, further down, gives the
    // derived type, so the component ends with its most derived reflected type.
    Reflected() : Base() { this->set_type(static_type()); }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& name(std::string type_name) {
        info_.name_ = std::move(type_name);
        return *this;
    }
    template <class F, class C>
    TypeBuilder& field(std::string field_name, F C::*member) {
        assert(!info_.find_field(field_name) && "field listed twice");
        info_.fields_.push_back(make_field<T, Component>(std::move(field_name), member));
        return *this;
    }
    // A number that indexes or sizes something: scene data outside [lowest, highest] is
    // refused, so no code allocates from a number nobody checked.
    template <class F, class C>
    TypeBuilder& field_in_range(std::string field_name, F C::*member, F lowest, F highest) {
        static_assert(std::is_arithmetic_v<F>);
        field(std::move(field_name), member);
        FieldInfo& info = info_.fields_.back();
        info.set = [set = std::move(info.set), member, lowest, highest](
                       void* owner, const Value& value, const ConvertContext& cx) -> std::string {
            auto& object = static_cast<C&>(*static_cast<T*>(static_cast<Component*>(owner)));
            const F before = object.*member;
            std::string error = set(owner, value, cx);
            if (!error.empty() || cx.copying)
                return error;
            const F now = object.*member;
            if (now >= lowest && now <= highest)
                return "";
            object.*member = before;
            return fmt::format("{} is out of range {}..{}", now, lowest, highest);
        };
        return *this;
    }
    // A field that every instance in scene data must set.
    template <class F, class C>
    TypeBuilder& required_field(std::string field_name, F C::*member) {
        field(std::move(field_name), member);
        info_.fields_.back().required = true;
        return *this;
    }
    template <class R, class C>
    TypeBuilder& method(std::string method_name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = std::move(method_name);
        m.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        return add_method(std::move(m));
    }
    template <class R, class C, class A>
    TypeBuilder& method(std::string method_name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(method_name);
        m.has_argument = true;
        if constexpr (std::is_same_v<Arg, bool>) {
            m.argument = Kind::Bool;
            m.call = [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(v.as<bool>()); };
        } else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) {
            m.argument = Kind::Int;
            m.call = [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(Arg(v.as<int64_t>()));
            };
        } else if constexpr (std::is_floating_point_v<Arg>) {
            m.argument = Kind::Float;
            m.call = [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(Arg(v.as_number()));
            };
        } else {
            static_assert(std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::string_view>,
                          "a callable method takes nothing, a bool, a number or a text");
            m.argument = Kind::String;
            m.call = [fn](Component& c, const Value& v) {
                (static_cast<T&>(c).*fn)(v.as<std::string>());
            };
        }
        return add_method(std::move(m));
    }

    // Names the values of the last method's enumerated argument, value i by words[i], so
    // that scripts can write `top` for 0.
    TypeBuilder& argument_words(std::vector<std::string> words) {
        assert(!info_.methods_.empty() && info_.methods_.back().argument == Kind::Int &&
               "argument words name the values of an enumerated argument");
        info_.methods_.back().argument_words = std::move(words);
        return *this;
    }

  private:
    TypeBuilder& add_method(MethodInfo m) {
        assert(!info_.find_method(m.name) && "method listed twice");
        info_.methods_.push_back(std::move(m));
        return *this;
    }
    TypeInfo& info_;
};

namespace detail {
template <class T>
uint32_t overridden_hooks() {
    uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>)
        hooks |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>)
        hooks |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::on_application_pause), void (Component::*)(bool)>)
        hooks |= kHookAppPause;
    if constexpr (!std::is_same_v<decltype(&T::on_application_focus), void (Component::*)(bool)>)
        hooks |= kHookAppFocus;
    return hooks;
}

// Runs a per-frame hook over a stretch of components of class T: a direct call.
template <class T, FrameHook Hook>
void run_frame_hook(const HookPass& pass, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (!(*pass.ready)[i])
            continue;
        T& c = static_cast<T&>(*(*pass.items)[i]);
        if constexpr (Hook == kFrameUpdate)
            c.T::update();
        else if constexpr (Hook == kFrameFixedUpdate)
            c.T::fixed_update();
        else
            c.T::late_update();
    }
}

// Fills in the parts of a TypeInfo that TypeBuilder does not offer to user code.
struct TypeInfoAccess {
    template <class T, class Base>
    static TypeInfo build() {
        TypeInfo info;
        const TypeInfo& base = Base::static_type();
        info.base_ = &base;
        info.depth_ = base.depth_ + 1;
        info.ancestors_ = base.ancestors_;
        if (base.depth_ < TypeInfo::kAncestorSlots)
            info.ancestors_[base.depth_] = &base;
        info.hooks_ = overridden_hooks<T>();
        info.cpp_type_ = &typeid(T);
        if constexpr (!std::is_abstract_v<T>) {
            info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
            info.frame_runners_ = {&run_frame_hook<T, kFrameUpdate>,
                                   &run_frame_hook<T, kFrameFixedUpdate>,
                                   &run_frame_hook<T, kFrameLateUpdate>};
        }
        if constexpr (std::is_copy_assignable_v<T>)
            info.assign_ = [](Component& to, const Component& from) {
                static_cast<T&>(to) = static_cast<const T&>(from);
            };
        TypeBuilder<T> builder(info);
        T::describe(builder);
        assert(!info.name_.empty() && "describe() must give the type a name");
        if (info.base_)
            info.all_fields_ = info.base_->all_fields();
        for (const FieldInfo& f : info.fields_)
            info.all_fields_.push_back(&f);
        for (const TypeInfo* t = &info; t; t = t->base_)
            for (const MethodInfo& m : t->methods_)
                info.method_index_.emplace(m.name, &m);  // the first, most derived, stays
        info.methods_indexed_ = true;
        return info;
    }
    static TypeInfo root(std::string name) {
        TypeInfo info;
        info.name_ = std::move(name);
        return info;
    }
};
}  // namespace detail

namespace detail {
// Built once, apart from static_type(), so that static_type() stays small enough to be
// inlined: components are looked up by type every frame.
template <class Derived, class Base>
[[gnu::noinline]] const TypeInfo& built_type() {
    static const TypeInfo info = TypeInfoAccess::build<Derived, Base>();
    return info;
}
}  // namespace detail

template <class Derived, class Base>
const TypeInfo& Reflected<Derived, Base>::static_type() {
    static const TypeInfo& info = detail::built_type<Derived, Base>();
    return info;
}

// Every component type the scene loader and the scenario runner may name.
class TypeRegistry {
  public:
    static TypeRegistry& global();

    template <class T>
    void add() {
        add(T::static_type());
    }
    void add(const TypeInfo& type);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

  private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

}  // namespace vexo
