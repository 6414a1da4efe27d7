#pragma once

#include <array>
#include <cstdint>

namespace vexo {

// Which physics layers collide with which: 32 layers, symmetric, all pairs on at first.
// A layer index outside 0..31 counts as layer 0 ("Default"). The world keeps the one the
// loaded scene asks for (World::layer_collisions); the physics reads it every step.
class LayerMatrix {
  public:
    static constexpr int kLayers = 32;
    static constexpr uint32_t kAll = 0xffffffffu;

    static int clamp(int layer) { return layer >= 0 && layer < kLayers ? layer : 0; }
    static uint32_t bit(int layer) { return 1u << clamp(layer); }

    void set(int a, int b, bool collide) {
        a = clamp(a);
        b = clamp(b);
        if (collide) {
            rows_[size_t(a)] |= 1u << b;
            rows_[size_t(b)] |= 1u << a;
        } else {
            rows_[size_t(a)] &= ~(1u << b);
            rows_[size_t(b)] &= ~(1u << a);
        }
    }
    bool collide(int a, int b) const { return (rows_[size_t(clamp(a))] & bit(b)) != 0; }
    // The layers that `a` collides with, a bit each.
    uint32_t row(int a) const { return rows_[size_t(clamp(a))]; }
    // Every pair collides again.
    void reset() { rows_ = make_all(); }

  private:
    std::array<uint32_t, kLayers> rows_ = make_all();
    static constexpr std::array<uint32_t, kLayers> make_all() {
        std::array<uint32_t, kLayers> rows{};
        for (uint32_t& r : rows)
            r = kAll;
        return rows;
    }
};

}  // namespace vexo
