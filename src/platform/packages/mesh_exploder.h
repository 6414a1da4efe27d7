#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace vexo {

class GameObject;

// Breaks its object apart: hides the object's renderers (its own and its children's)
// and throws `fragment_count` fragments outwards from it, each destroyed `lifetime`
// seconds later. Fragments are copies of `fragment_template`, or bare objects when it is
// empty; a fragment without a Rigidbody is given one so that it flies and falls.
class MeshExploder : public Reflected<MeshExploder> {
  public:
    static void describe(TypeBuilder<MeshExploder>& t);

    Ref<GameObject> fragment_template;
    int fragment_count = 8;
    float speed = 6;     // m/s outwards
    float lifetime = 3;  // seconds; 0 = fragments stay

    // The break-apart request. A second request before restore() does nothing.
    // Returns the number of fragments thrown.
    int explode();
    // Breaks `object` apart through its MeshExploder; false when it has none.
    static bool explode(GameObject& object);
    // Shows the hidden renderers again (a building that comes back).
    void restore();

    bool exploded() const { return exploded_; }
    // The fragments of the last explosion that still exist.
    std::vector<GameObject*> fragments() const;

  private:
    bool exploded_ = false;
    std::vector<Ref<Component>> hidden_;
    std::vector<Ref<GameObject>> fragments_;
};

// Destroys its object `lifetime` seconds after it is first enabled.
class TimedDestroy : public Reflected<TimedDestroy> {
  public:
    static void describe(TypeBuilder<TimedDestroy>& t);

    float lifetime = 1;

    void start() override;
};

}  // namespace vexo
