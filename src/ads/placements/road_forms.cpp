/*
 * Translates between road forms and scene object names; the reverse lookup searches through the
 * forward one, so the two directions cannot drift apart.
 */
#include "ads/placements/road_forms.h"

namespace vexo::placements {

std::string_view form_object_name(RoadForm form) {
    switch (form) {
        case RoadForm::Vexo:
            return "Vexo";
        case RoadForm::Dino:
            return "Dino";
        case RoadForm::Car:
            return "CarRun";
        case RoadForm::FlyC:
            return "CarFly";
        case RoadForm::Tank:
            return "Tank";
    }
    return {};
}

// The match is exact: "CarRun" gives Car, while "Car" gives nothing.
std::optional<RoadForm> form_of_object(std::string_view name) {
    for (RoadForm form : kRoadForms)
        if (form_object_name(form) == name)
            return form;
    return std::nullopt;
}

}  // namespace vexo::placements
