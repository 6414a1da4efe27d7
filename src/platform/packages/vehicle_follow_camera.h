#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace vexo {

class GameObject;

// The car controller's follow camera: it keeps itself `distance` behind and `height`
// above the first active vehicle of `targets`, looking down by `pitch` degrees.
class VehicleFollowCamera : public Reflected<VehicleFollowCamera> {
  public:
    static void describe(TypeBuilder<VehicleFollowCamera>& t);

    std::vector<Ref<GameObject>> targets;
    float distance = 6;
    float height = 2;
    float pitch = 0;

    void set_third_person(float new_distance, float new_height) {
        distance = new_distance;
        height = new_height;
    }
    GameObject* current_target() const;
    void late_update() override;
};

}  // namespace vexo
