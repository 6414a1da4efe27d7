/*
 * Connects a component to its engine: switching it on or off refreshes the world's view of it, and
 * delayed calls go to the scheduler stamped with scaled game time. Method names are looked up in
 * the reflected type when the call is scheduled, so a wrong name is reported at once.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace vexo {

namespace {
const MethodInfo* schedulable(Component& c, std::string_view method) {
    const MethodInfo* m = c.type().find_method(method);
    // A method that takes an argument is refused too, as a delayed call has no value to pass.
    if (!m || m->has_argument) {
        c.engine().diagnostics().error(std::string(c.type().name()) + " has no method \"" +
                                       std::string(method) + "\" without arguments to call");
        assert(false && "scheduled a method that the type does not list");
        // Where asserts are compiled out, the null makes invoke() and invoke_repeating() schedule
        // nothing.
        return nullptr;
    }
    return m;
}
}  // namespace

const TypeInfo& Component::static_type() {
    static const TypeInfo info = detail::TypeInfoAccess::root("Component");
    return info;
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before the component is attached there is no world to tell, so only the flag is kept.
    if (object_)
        engine().world().refresh(*this);
}

void Component::invoke(std::string_view method, float delay) {
    if (const MethodInfo* m = schedulable(*this, method))
        engine().scheduler().schedule(*this, *m, engine().clock().time(), delay);
}

void Component::invoke_repeating(std::string_view method, float delay, float interval) {
    // A negative interval is passed on as 0.
    if (const MethodInfo* m = schedulable(*this, method))
        engine().scheduler().schedule(*this, *m, engine().clock().time(), delay,
                                      interval > 0 ? interval : 0);
}

void Component::cancel_invoke() {
    engine().scheduler().cancel_all(*this);
}

void Component::cancel_invoke(std::string_view method) {
    engine().scheduler().cancel(*this, method);
}

bool Component::is_invoking(std::string_view method) const {
    return engine().scheduler().is_pending(*this, method);
}

void Component::start_routine(float delay, std::function<void()> fn) {
    engine().scheduler().schedule_routine(*this, engine().clock().time(), delay, std::move(fn));
}

}  // namespace vexo
