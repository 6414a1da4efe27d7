#pragma once

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace vexo {

class Collider;
class GameObject;

// One collider found by a query.
struct Hit {
    Ref<Collider> collider;
    Ref<GameObject> object;  // the collider's own object
    // Along the query's direction from its origin to where it first touches the
    // collider; 0 for a collider that the query overlaps at its start. For an overlap
    // query, the distance from its centre to the collider.
    float distance = 0;
    Vec3 point;   // the collider's surface point (or inner point) that is touched
    Vec3 normal;  // from the collider towards the query's shape at the touch
};

}  // namespace vexo
