/*
 * Checks how values reach a component by name: into its fields through the type's description, and
 * into its methods through a MethodBinding. Each test starts with a fresh engine holding one
 * Recorder, whose fields show afterwards what got through. Refusals come back as text, and an
 * empty text means success, so the tests compare both the message and the state left behind.
 */
#include <gtest/gtest.h>

#include "platform/engine/method_binding.h"
#include "recorder.h"

namespace vexo::testing {
namespace {

class Reflection : public ::testing::Test {
  protected:
    Engine engine;
    // Members are initialised in this order, and both the recorder and the context need the
    // engine, so it has to stay first.
    Recorder& recorder = engine.world().create_object("A").add_component<Recorder>();
    ConvertContext cx{&engine.entities()};
    // Returns the setter's error text. The result of find_field is used unchecked, so the name
    // must be a field that Recorder describes.
    std::string set(const char* field, const Value& v) {
        return recorder.type().find_field(field)->set(&static_cast<Component&>(recorder), v, cx);
    }
};

TEST_F(Reflection, FieldsAcceptTheirKindAndRefuseOthersWithAReason) {
    struct Case {
        const char* field;
        Value value;
        const char* error;  // fragment, or "" for success
    };
    GameObject& other = engine.world().create_object("B");
    const Case cases[] = {
        {"count", Value(3), ""},
        {"count", Value(2.5), "expected an integer, found float 2.5"},
        {"count", Value(int64_t(1) << 40), "out of range"},
        {"speed", Value(2), ""},
        {"speed", Value("fast"), "expected a number, found text"},
        {"target", Value(other.handle()), ""},
        {"target", Value(recorder.handle()), "expected a scene object, found a Recorder component"},
        {"target", Value(Handle{999, 1}), "names nothing"},
        {"target", Value(), ""},
    };
    // The cases share one recorder and run in order: count takes 3 first, then must keep it
    // through 2.5 and 2^40, which is past the 32-bit limit of 2147483647.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + describe(c.value));
        std::string error = set(c.field, c.value);
        // Searching for an empty fragment succeeds in any text, so success needs an exact
        // comparison.
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(recorder.count, 3) << "refused values leave the field alone";
    EXPECT_EQ(recorder.speed, 2.0f);
}

TEST_F(Reflection, BindingsCheckTheMethodAndItsArgument) {
    MethodBinding binding;
    binding.target = Ref<Component>(recorder);
    binding.method = "Add";
    binding.argument = Value(5);
    // Validating must not run the method: a second Add of 5 would leave count at 10.
    EXPECT_EQ(MethodBinding::validate(binding, cx), "");
    EXPECT_EQ(binding.invoke(), "");
    EXPECT_EQ(recorder.count, 5);

    binding.argument = Value("five");
    EXPECT_NE(MethodBinding::validate(binding, cx).find("takes an integer"), std::string::npos);
    binding.method = "Nope";
    EXPECT_NE(MethodBinding::validate(binding, cx).find("unknown method \"Nope\" of Recorder"),
              std::string::npos);
    binding.method = "Tick";
    binding.argument = Value(1);
    EXPECT_NE(MethodBinding::validate(binding, cx).find("takes no argument"), std::string::npos);
}

// A binding keeps the method it found between calls; each step below changes what it
// must find, and a stale answer would call the wrong component or hide the fault.
TEST_F(Reflection, BindingsFindTheirMethodAgainWhenTheTargetOrNameChanges) {
    GameObject& other_object = engine.world().create_object("B");
    Recorder& other = other_object.add_component<Recorder>();
    Marker& marker = other_object.add_component<Marker>();
    MethodBinding binding;
    binding.target = Ref<Component>(recorder);
    binding.method = "Add";
    binding.argument = Value(2);
    ASSERT_EQ(MethodBinding::validate(binding, cx), "");
    EXPECT_EQ(binding.invoke(), "");
    EXPECT_EQ(binding.invoke(), "");
    EXPECT_EQ(recorder.count, 4);

    // Only the target changes; the name and the argument 2 carry over. The error must come from
    // invoke itself, as validate is not called again.
    binding.target = Ref<Component>(marker);
    EXPECT_EQ(binding.invoke(), "unknown method \"Add\" of Marker");
    binding.target = Ref<Component>(other);
    EXPECT_EQ(binding.invoke(), "");
    EXPECT_EQ(other.count, 2);
    EXPECT_EQ(recorder.count, 4);

    // The argument 2 is still set, so Tick has to refuse it rather than drop it.
    binding.method = "Tick";
    EXPECT_EQ(binding.invoke(), "method \"Tick\" takes no argument");
    binding.method = "Add";
    const MethodBinding copy = binding;
    // This ends the lives of other and marker too, so neither reference may be used below.
    engine.world().destroy_immediate(other_object);
    EXPECT_EQ(copy.invoke(), "its target no longer exists");
}

TEST_F(Reflection, HookListsOnlyForOverriddenHooks) {
    EXPECT_TRUE(Recorder::static_type().has_hook(kHookUpdate));
    EXPECT_TRUE(Recorder::static_type().has_hook(kHookFixedUpdate));
    EXPECT_FALSE(Recorder::static_type().has_hook(kHookLateUpdate));
    EXPECT_FALSE(Marker::static_type().has_hook(kHookUpdate));
}

}  // namespace
}  // namespace vexo::testing
