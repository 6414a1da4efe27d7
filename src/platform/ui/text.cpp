/*
 * Publishes the label's fields and its set_text method by name, so scene data and bindings can
 * reach them.
 */
#include "platform/ui/text.h"

namespace vexo {

void Text::describe(TypeBuilder<Text>& t) {
    t.name("Text")
        .field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .field("color", &Text::color)
        .method("set_text", &Text::set_text);
}

}  // namespace vexo
