#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/method_binding.h"

namespace vexo::testing {

// A target for bindings: notes what it was told, and can deactivate or destroy another
// object to play the part of a handler that tears down its caller.
class Probe : public Reflected<Probe> {
  public:
    static void describe(TypeBuilder<Probe>& t) {
        t.name("UiTestProbe")
            .method("note", &Probe::note)
            .method("deactivate_victim", &Probe::deactivate_victim)
            .method("destroy_victim_now", &Probe::destroy_victim_now);
    }

    std::vector<std::string> notes;
    Ref<GameObject> victim;

    void note(std::string text) { notes.push_back(std::move(text)); }
    void deactivate_victim() {
        notes.push_back("deactivate");
        victim->set_active(false);
    }
    void destroy_victim_now() {
        notes.push_back("destroy");
        engine().world().destroy_immediate(*victim);
    }
};

// An engine whose frames last a quarter second, so that times add up exactly.
class UiWorld : public ::testing::Test {
  protected:
    UiWorld() { engine.diagnostics().quiet = true; }

    static constexpr float kFrame = 0.25f;
    Engine engine{EngineOptions{1, kFrame}};
    World& world = engine.world();

    static MethodBinding bind(Component& target, std::string method, Value argument = {}) {
        MethodBinding b;
        b.target = Ref<Component>(&target);
        b.method = std::move(method);
        b.argument = std::move(argument);
        return b;
    }

    // Writes a reflected field the way scene data and scripts do; "" or the reason.
    std::string write(Component& c, std::string_view field, const Value& value) {
        const FieldInfo* f = c.type().find_field(field);
        EXPECT_NE(f, nullptr) << field;
        if (!f)
            return "no such field";
        ConvertContext cx{&engine.entities()};
        return f->set(&c, value, cx);
    }
    static Value read(const Component& c, std::string_view field) {
        return c.type().find_field(field)->get(&c);
    }
    // Calls a listed method by name, as a script or a scheduled call does.
    static void call(Component& c, std::string_view method, const Value& argument = {}) {
        const MethodInfo* m = c.type().find_method(method);
        ASSERT_NE(m, nullptr) << method;
        ASSERT_EQ(check_argument(*m, argument), "");
        m->call(c, argument);
    }

    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const std::string& m : engine.diagnostics().messages())
            if (m.rfind("warning: ", 0) == 0)
                out.push_back(m);
        return out;
    }
    // How many warnings contain every one of `fragments`.
    size_t warnings_with(std::initializer_list<std::string_view> fragments) {
        size_t count = 0;
        for (const std::string& w : warnings()) {
            bool all = true;
            for (std::string_view f : fragments)
                all = all && w.find(f) != std::string::npos;
            count += all;
        }
        return count;
    }
};

using Notes = std::vector<std::string>;

}  // namespace vexo::testing
