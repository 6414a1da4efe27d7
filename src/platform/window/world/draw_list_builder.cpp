#include "platform/window/world/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/third_person.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/window/world/body_motion.h"

namespace vexo::window::world {
namespace {

// With no camera shown: from high over the south of the city, looking north and down.
constexpr Vec3 kDefaultEye{0, 45, -70};
constexpr Vec3 kDefaultTarget{0, 0, 20};

std::array<float, 4> colour_of(const Material* material, Vec3 tint) {
    Vec3 c = material ? material->color : Vec3::one();
    return {c.x * tint.x, c.y * tint.y, c.z * tint.z, 1};
}

// Stripes across the length (z) of the drawn primitive, about one every 0.4 m, moved by
// the material's texture offset as a scrolling texture would be.
std::array<float, 4> pattern_of(bool striped, const Material* material, float length) {
    if (!striped)
        return {0, 0, 0, 0};
    float offset = material ? material->main_texture_offset.y : 0;
    return {1, offset, std::max(1.0f, std::round(length / 0.4f)), 0};
}

// A camera carried by a third-person rig takes the rig's field of view, which powers
// widen and narrow at run time.
float field_of_view(const Camera& camera) {
    for (const GameObject* o = &camera.game_object(); o; o = o->parent())
        if (const auto* rig = o->get_component<ThirdPersonCamera>())
            return rig->field_of_view();
    return camera.field_of_view;
}

float length_along_z(const Mat4& m) {
    return std::sqrt(m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2));
}

}  // namespace

void DrawListBuilder::build(Engine& engine, float aspect, DrawList& out) {
    out.clear();
    out_ = &out;
    time_ = engine.clock().time();
    ++builds_;
    camera_ = nullptr;
    for (const GameObject* root : engine.world().roots())
        visit(*root, Vec3::zero(), Quat::identity());
    std::erase_if(tracked_, [this](const auto& entry) { return entry.second.seen != builds_; });

    ViewSetup& view = out.view;
    float fov = 60, near_plane = 0.3f, far_plane = 1000;
    Vec3 eye = kDefaultEye;
    Quat look = Quat::look_rotation(kDefaultTarget - kDefaultEye);
    view.from_scene_camera = camera_ != nullptr;
    if (camera_) {
        // Odd values in scene data still give a usable view.
        fov = std::clamp(field_of_view(*camera_), 1.0f, 170.0f);
        near_plane = std::max(camera_->near_plane, 0.01f);
        far_plane = std::max(camera_->far_plane, near_plane * 2);
        eye = camera_position_;
        look = camera_rotation_;
        cut_scene_camera_motion(camera_->game_object(), eye, look);
    }
    view.eye = eye;
    view.far_plane = far_plane;
    view.view = view_matrix(eye, look);
    view.projection = perspective(fov, aspect > 0 ? aspect : 1, near_plane, far_plane);
    out_ = nullptr;
}

void DrawListBuilder::visit(const GameObject& object, Vec3 parent_position, Quat parent_rotation) {
    if (!object.active_in_hierarchy())
        return;  // and so is every child
    const Vec3 position = parent_position + parent_rotation * object.local_position();
    const Quat rotation = parent_rotation * object.local_rotation();
    static const TypeInfo& renderer_type = Renderer::static_type();
    static const TypeInfo& camera_type = Camera::static_type();
    for (const auto& component : object.components()) {
        if (!component->is_active_and_enabled())
            continue;
        const TypeInfo& type = component->type();
        if (type.is_a(renderer_type)) {
            add_renderer(object, static_cast<const Renderer&>(*component), position, rotation);
        } else if (type.is_a(camera_type)) {
            const auto& camera = static_cast<const Camera&>(*component);
            if (!camera_ || camera.depth > camera_->depth) {
                camera_ = &camera;
                camera_position_ = position;
                camera_rotation_ = rotation.normalized();
            }
        }
    }
    for (const GameObject* child : object.children())
        visit(*child, position, rotation);
}

void DrawListBuilder::add_renderer(const GameObject& object, const Renderer& renderer,
                                   Vec3 position, Quat rotation) {
    const Model* model = renderer.model.get();
    const BodyMotion motion =
        body_motion(object, time_, model ? ground_speed(object, position) : 0.0f);
    const Mat4 look = pose_matrix(position, rotation, object.local_scale()) * motion.body *
                      translation(renderer.offset) * scaling(renderer.size);
    if (!model) {
        ShapeInstance& shape = out_->of(renderer.shape).emplace_back();
        shape.model = look;
        const Material* material = renderer.material(0);
        shape.color = colour_of(material, Vec3::one());
        shape.pattern = pattern_of(renderer.striped, material, length_along_z(look));
        return;
    }
    for (const ModelPart& part : model->parts) {
        ShapeInstance& shape = out_->of(part.shape).emplace_back();
        // The motion goes before the part's own rotation: a coin stood on its edge still
        // spins about the vertical, a leg swings about its top end.
        shape.model = look * translation(part.offset) * part_motion(part, motion) *
                      world::rotation(Quat::euler(part.rotation)) * scaling(part.size);
        const Material* material =
            part.material >= 0 ? renderer.material(size_t(part.material)) : nullptr;
        if (part.material >= 0 && !material)
            material = renderer.material(0);  // fewer materials than the model has slots
        shape.color =
            part.material >= 0 ? colour_of(material, part.color) : colour_of(nullptr, part.color);
        shape.pattern =
            pattern_of(part.striped || renderer.striped, material, length_along_z(shape.model));
    }
}

float DrawListBuilder::ground_speed(const GameObject& object, Vec3 position) {
    const Handle h = object.handle();
    Tracked& t = tracked_[(uint64_t(h.index) << 32) | h.generation];
    if (t.seen != 0 && time_ > t.time) {
        const Vec3 moved = position - t.position;
        t.speed = std::sqrt(moved.x * moved.x + moved.z * moved.z) / float(time_ - t.time);
    } else if (t.seen == 0) {
        t.speed = 0;
    }
    // The same game time (a paused game, or drawing twice) keeps the last speed.
    if (t.seen == 0 || time_ > t.time) {
        t.position = position;
        t.time = time_;
    }
    t.seen = builds_;
    return t.speed;
}

}  // namespace vexo::window::world
