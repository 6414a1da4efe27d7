/*
 * Puts the UI component types into the one global TypeRegistry; a new UI component needs its own
 * line here to be registered along with them.
 */
#include "platform/ui/register_ui_types.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vexo {

void register_ui_types() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<RectTransform>();
    registry.add<Canvas>();
    registry.add<Text>();
    registry.add<Image>();
    registry.add<Slider>();
    registry.add<Button>();
}

}  // namespace vexo
