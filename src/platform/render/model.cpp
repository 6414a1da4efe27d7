/*
 * Describes a model and its parts for scene data. A model is a component with a type description,
 * while a part is a plain record with its own check, which returns an empty string when the part
 * is good.
 */
#include "platform/render/model.h"

namespace vexo {

const RecordInfo& ModelPart::record() {
    static const RecordInfo info = RecordBuilder<ModelPart>("ModelPart")
                                       .field("name", &ModelPart::name)
                                       .field("shape", &ModelPart::shape)
                                       .field("offset", &ModelPart::offset)
                                       .field("size", &ModelPart::size)
                                       .field("rotation", &ModelPart::rotation)
                                       .field("color", &ModelPart::color)
                                       .field("material", &ModelPart::material)
                                       .field("motion", &ModelPart::motion)
                                       .field("striped", &ModelPart::striped)
                                       .build();
    return info;
}

std::string ModelPart::validate(const ModelPart& part, const ConvertContext&) {
    // Only the lower bound can be checked, as the part does not know how many materials its
    // renderer has: -1 and 7 pass, -2 does not.
    if (part.material < -1)
        return "material is an index of the renderer's materials (0 and up) or -1 for the "
               "part's own colour";
    // A zero extent is allowed, so a part may be flat.
    if (part.size.x < 0 || part.size.y < 0 || part.size.z < 0)
        return "a part's size cannot be negative";
    return {};
}

void Model::describe(TypeBuilder<Model>& t) {
    t.name("Model").field("parts", &Model::parts);
}

}  // namespace vexo
