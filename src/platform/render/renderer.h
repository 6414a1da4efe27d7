#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/material.h"
#include "platform/render/model.h"
#include "platform/render/shape_kind.h"

namespace vexo {

// Something drawn with materials. Whether it is drawn is the component's enabled flag
// (and its object being active). Game code looks renderers up as Renderer whatever
// their concrete kind.
//
// What it looks like is its `model` when it names one, else its `shape`; either is
// sized by `size` and moved by `offset` in the object's own space, then by the object's
// pose and scale.
class Renderer : public Reflected<Renderer> {
  public:
    static void describe(TypeBuilder<Renderer>& t);

    std::vector<Ref<Material>> materials;
    ShapeKind shape = ShapeKind::Box;
    Vec3 size = Vec3::one();
    Vec3 offset;
    Ref<Model> model;
    bool striped = false;  // shows the material's scrolling stripes (treads, conveyors)

    bool is_drawn() const { return is_active_and_enabled(); }
    size_t material_count() const { return materials.size(); }
    // nullptr when `index` is out of range or the material has been destroyed.
    Material* material(size_t index = 0) const {
        return index < materials.size() ? materials[index].get() : nullptr;
    }
};

}  // namespace vexo
