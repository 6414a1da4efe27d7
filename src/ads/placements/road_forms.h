#pragma once

#include <optional>
#include <string_view>

namespace vexo::placements {

// The forms a road offer can give, in the order their flags are tested. A form is known
// by the name of the scene object that stands for it (and of the colliders that enter the
// road triggers).
enum class RoadForm { Vexo, Dino, Car, FlyC, Tank };

inline constexpr RoadForm kRoadForms[] = {RoadForm::Vexo, RoadForm::Dino, RoadForm::Car,
                                          RoadForm::FlyC, RoadForm::Tank};

std::string_view form_object_name(RoadForm form);
// The form whose object carries `name`; none for any other name.
std::optional<RoadForm> form_of_object(std::string_view name);

// The five flags of a road behaviour, one per form.
template <class T>
bool offers(const T& road, RoadForm form) {
    switch (form) {
        case RoadForm::Vexo:
            return road.vexo;
        case RoadForm::Dino:
            return road.dino;
        case RoadForm::Car:
            return road.car;
        case RoadForm::FlyC:
            return road.flyC;
        case RoadForm::Tank:
            return road.tank;
    }
    return false;
}

}  // namespace vexo::placements
