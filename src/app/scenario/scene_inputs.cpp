// Inputs that change the scene or the device directly, where neither the player nor the
// scene data can: switching a component, adding one, and setting the device's clock.

#include <fmt/format.h>

#include "app/scenario/command_handlers.h"
#include "app/scenario/command_helpers.h"
#include "app/scenario/field_access.h"
#include "app/scenario/runner.h"
#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

Outcome set_enabled(Runner& run, const Command& c, bool enabled) {
    std::string error;
    Component* target = resolve_target(run.engine(), c.arg<TargetName>(0), error);
    if (!target)
        return Outcome::error(error);
    target->set_enabled(enabled);
    return Outcome::ok();
}

}  // namespace

Outcome cmd_enable(Runner& run, const Command& c) {
    return set_enabled(run, c, true);
}
Outcome cmd_disable(Runner& run, const Command& c) {
    return set_enabled(run, c, false);
}

Outcome cmd_clock(Runner& run, const Command& c) {
    // The device's clock reads the time now and runs on with the game; before the first
    // frame that is the time the run starts.
    Clock& clock = run.engine().clock();
    clock.set_utc_start(double(c.arg<UtcTime>(0).seconds) - clock.unscaled_time());
    return Outcome::ok();
}

Outcome cmd_add(Runner& run, const Command& c) {
    std::string error;
    const TypeInfo* type = find_type(c.arg<std::string>(0), error);
    if (!type)
        return Outcome::error(error);
    GameObject* object = object_arg(run, c, 1, error);
    if (!object)
        return Outcome::error(error);
    // The fields are set before the component joins the object, so its first hooks see
    // them, as for a component of a loaded scene.
    std::unique_ptr<Component> component = type->create();
    for (const Runner::Override& o : run.overrides) {
        const TypeInfo* wanted = find_type(o.type, error);
        if (!wanted || !type->is_a(*wanted))
            continue;
        const FieldInfo* field = type->find_field(o.field.name);
        if (!field)
            return Outcome::error(
                fmt::format("{} has no field \"{}\"", type->name(), o.field.name));
        ValueArg value;
        value.value = o.value;
        value.text = describe(o.value);
        error = write_member(run.engine(), *component, *field, o.field, value);
        if (!error.empty())
            return Outcome::error(fmt::format("override {}.{}: {}", o.type, o.field.text(), error));
    }
    run.engine().world().attach(*object, std::move(component));
    return Outcome::ok();
}

}  // namespace vexo::scenario
