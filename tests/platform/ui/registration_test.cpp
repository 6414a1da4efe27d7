/*
 * Checks that the UI and render types can be found, created and used through the global
 * TypeRegistry by name alone. The fixture registers both groups before each test, and the tests
 * then walk the same name list to create instances and to pass every field's reported value
 * through its own writer. The last test looks at what the two mesh renderer types take from
 * Renderer.
 */
#include "platform/render/register_render_types.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

class Registration : public UiWorld {
  protected:
    static constexpr const char* kNames[] = {
        "RectTransform", "Canvas",   "Text",     "Image",    "Slider",       "Button",
        "AudioSource",   "Animator", "Material", "Renderer", "MeshRenderer", "SkinnedMeshRenderer",
    };
    void SetUp() override {
        register_ui_types();
        register_render_types();
        register_ui_types();  // a second call must be harmless
        register_render_types();
    }
};

TEST_F(Registration, EveryTypeIsFoundByNameAndCreatable) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const TypeInfo* type = TypeRegistry::global().find(name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->name(), name);
        std::unique_ptr<Component> instance = type->create();
        ASSERT_NE(instance, nullptr);
        // Comparing addresses and not names shows that the instance reports the very TypeInfo the
        // registry holds.
        EXPECT_EQ(&instance->type(), type);
    }
}

// Copies made by instantiate read every field and write it back; a field whose reading
// its own writer refuses would break every prefab holding the type.
TEST_F(Registration, EveryFieldTakesBackWhatItReports) {
    GameObject& o = world.create_object("Everything");
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        // The type is known only at run time, so the component is added through its TypeInfo
        // instead of a template argument.
        Component& c = o.add_component(*TypeRegistry::global().find(name));
        for (const FieldInfo* field : c.type().all_fields()) {
            SCOPED_TRACE(field->name);
            ASSERT_NE(field->shape, nullptr);
            // The component was just added, so this feeds its default values to the writers, which
            // have to accept them too.
            EXPECT_EQ(write(c, field->name, read(c, field->name)), "");
        }
    }
}

TEST_F(Registration, RendererKindsShareTheRendererFieldsAndMethods) {
    for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer"}) {
        SCOPED_TRACE(name);
        const TypeInfo& type = *TypeRegistry::global().find(name);
        EXPECT_TRUE(type.is_a(Renderer::static_type()));
        // The lookup is made on the derived type although materials is a member of Renderer, so it
        // must also reach what the base type lists.
        EXPECT_NE(type.find_field("materials"), nullptr);
        EXPECT_NE(type.find_method("set_enabled"), nullptr);
    }
}

}  // namespace
}  // namespace vexo::testing
