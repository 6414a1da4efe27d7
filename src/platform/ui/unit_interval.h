#pragma once

#include <string>

#include "platform/engine/type_info.h"

namespace vexo {

// A number that stays within 0..1 however it is written. Assignment in C++ clamps, and
// so does its ValueTraits below, which every reflected write goes through (scene data,
// scenario scripts, copies made by instantiate). A field of this type therefore never
// holds, and never reports, a value outside the range.
class UnitInterval {
  public:
    constexpr UnitInterval() = default;
    constexpr UnitInterval(float value) : value_(clamp(value)) {}

    constexpr operator float() const { return value_; }
    constexpr float get() const { return value_; }

    // NaN compares false both ways and so lands on 0.
    static constexpr float clamp(float value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

  private:
    float value_ = 0;
};

template <>
struct ValueTraits<UnitInterval> {
    static const Shape& shape() { return ValueTraits<float>::shape(); }
    static Value to_value(UnitInterval v) { return Value(double(v.get())); }
    static std::string from_value(const Value& v, UnitInterval& out, const ConvertContext& cx) {
        float raw = 0;
        std::string error = ValueTraits<float>::from_value(v, raw, cx);
        if (error.empty())
            out = raw;
        return error;
    }
};

}  // namespace vexo
