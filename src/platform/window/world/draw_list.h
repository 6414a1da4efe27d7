#pragma once

#include <array>
#include <vector>

#include "platform/render/shape_kind.h"
#include "platform/window/world/mat4.h"

namespace vexo::window::world {

// One primitive to draw: where (the whole model matrix), in which colour, and whether it
// shows moving stripes.
struct ShapeInstance {
    Mat4 model;
    std::array<float, 4> color{1, 1, 1, 1};
    // x: 1 when striped; y: the stripes' offset along the length (material texture
    // offset); z: stripes along the unit length; w unused.
    std::array<float, 4> pattern{0, 0, 0, 0};
};

// Where the view comes from this frame.
struct ViewSetup {
    Mat4 view;
    Mat4 projection;
    Vec3 eye;
    bool from_scene_camera = false;  // false: the default view, no camera was shown
    float far_plane = 1000;
};

// Everything a frame of the 3D view draws, as plain data: built from the engine's state
// without any GL, then handed to the GL backend. Instances are grouped by primitive so
// that each group is one instanced draw call.
struct DrawList {
    ViewSetup view;
    std::array<std::vector<ShapeInstance>, kShapeKindCount> shapes;

    void clear() {
        for (auto& group : shapes)
            group.clear();  // keeps the capacity: steady frames do not allocate
    }
    size_t instance_count() const {
        size_t n = 0;
        for (const auto& group : shapes)
            n += group.size();
        return n;
    }
    const std::vector<ShapeInstance>& of(ShapeKind shape) const { return shapes[size_t(shape)]; }
    std::vector<ShapeInstance>& of(ShapeKind shape) { return shapes[size_t(shape)]; }
};

}  // namespace vexo::window::world
