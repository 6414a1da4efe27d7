#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/part_motion.h"
#include "platform/render/shape_kind.h"

namespace vexo {

// One primitive of a composed model, placed in the model's own space (before the
// renderer's size and offset and the object's pose).
struct ModelPart {
    std::string name;  // for the reader of the scene file; not used
    ShapeKind shape = ShapeKind::Box;
    Vec3 offset;               // centre of the part
    Vec3 size = Vec3::one();   // the part's extent along its own axes
    Vec3 rotation;             // Euler degrees
    Vec3 color = Vec3::one();  // multiplies the material's colour, or stands alone
    int material = 0;          // index into the renderer's materials; -1: `color` alone
    PartMotion motion = PartMotion::None;
    bool striped = false;  // shows its material's scrolling stripes

    static const RecordInfo& record();
    static std::string validate(const ModelPart& part, const ConvertContext& cx);
};

// A look made of primitives (a robot of boxes and capsules, a tank with treads and a
// turret), shared by every renderer that names it. Lives on an asset object, usually a
// template, as materials do.
class Model : public Reflected<Model> {
  public:
    static void describe(TypeBuilder<Model>& t);

    std::vector<ModelPart> parts;
};

}  // namespace vexo
