#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vexo {

class CarController;
class GameObject;
class Material;
class MeshRenderer;
class Rigidbody;

// Turns the tank's extra wheels with the driven wheel and scrolls both track textures by
// the tank's forward speed.
class Tank_Controller : public Reflected<Tank_Controller> {
  public:
    static void describe(TypeBuilder<Tank_Controller>& t);

    std::vector<Ref<GameObject>> Extra_Wheels;
    Ref<MeshRenderer> Tank_Tread_Mesh, Tank_Tread_Mesh1;
    float Tread_Mesh_Speed = 10;
    Ref<GameObject> Reference_Wheel;
    Ref<GameObject> hull;
    Vec3 Hull_Rotation_Speed{0, 50, 0};

    float offset() const { return tread_Offset; }

    void awake() override;
    void on_enable() override;
    void late_update() override;

  private:
    bool isHullCamera = false;
    float far_view = 0;
    Ref<Material> Tread_Material, Tread_Material2;
    Ref<CarController> carController;
    Ref<Rigidbody> _rigidbody;
    float tread_Offset = 0;
};

}  // namespace vexo
