#include "platform/ui/text.h"

namespace vexo {

void Text::describe(TypeBuilder<Text>& t) {
    t.name("Text").field("text", &Text::text).method("set_text", &Text::set_text);
}

}  // namespace vexo
