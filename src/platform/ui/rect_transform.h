#pragma once

#include "platform/engine/component.h"

namespace vexo {

// Where a UI element sits on screen, in reference-canvas units (1920 x 1080, origin at
// the top left, y growing downwards). A front-end scales these to its window to draw and
// to hit-test; the engine itself only answers "is this point inside".
class RectTransform : public Reflected<RectTransform> {
  public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    static void describe(TypeBuilder<RectTransform>& t);

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // Half-open on the right and bottom edges, so a point on the border between two
    // adjacent rectangles hits exactly one of them. A rectangle with no area holds nothing.
    bool contains(float px, float py) const;
};

}  // namespace vexo
