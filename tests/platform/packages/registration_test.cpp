/*
 * Checks that register_package_types() makes the listed package types known to the global registry
 * by name, as concrete types, along with a method that callers look up by name.
 */
#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/packages/register_package_types.h"

namespace vexo {
namespace {

TEST(PackageRegistration, SceneDataCanNameEveryPackageTypeAndItsMethods) {
    register_package_types();
    register_package_types();  // a second call changes nothing
    struct Case {
        const char* type;
        const char* method;  // one the game or scene data calls by name
    };
    // A null method means that just the type itself is looked up.
    const Case cases[] = {
        {"TrafficManager", "remove_vehicle"},
        {"TrafficVehicle", "dead_body"},
        {"MeshExploder", "explode"},
        {"TimedDestroy", nullptr},
        {"TouchAxis", "press"},
        {"TouchButton", "tap"},
        {"TouchJoystick", "release"},
        {"ThirdPersonController", "set_root_motion"},
        {"ThirdPersonCamera", "set_state"},
        {"CarController", "stop"},
        {"FlightController", nullptr},
        {"VehicleFollowCamera", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* type = TypeRegistry::global().find(c.type);
        // A fatal check, because the lines below dereference the pointer; the first missing name
        // therefore ends the test and the later cases are not reached.
        ASSERT_NE(type, nullptr);
        EXPECT_FALSE(type->is_abstract());
        if (c.method) {
            EXPECT_NE(type->find_method(c.method), nullptr);
        }
    }
}

}  // namespace
}  // namespace vexo
