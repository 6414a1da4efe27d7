#pragma once

#include <string>
#include <string_view>

namespace vexo {
class GameObject;
}

namespace vexo::scenario {

// Words for a script that the parser reads back as they were written.

// TEXT in quotes, with \" \\ and \* escaped.
std::string quoted(std::string_view text);
// A word as it is when the parser reads it so (no space, quote, leading # or leading (),
// else quoted.
std::string word(std::string_view text);
// A scene's name as SCENE reads it: quoted when it would read as a build index.
std::string scene_word(std::string_view name);
// The shortest number that reads back as the same float (-0 keeps its sign).
std::string number(float value);
// A path that finds `object` again in the same scene tree: names from a root, with /#I
// instead of a name that a sibling (or another root) shares or that a path cannot hold.
// Quoted when it has to be, like any word.
std::string object_reference(const GameObject& object);
// The same path unquoted, for a word that holds it with more around it (Type(PATH).method).
std::string object_path(const GameObject& object);

}  // namespace vexo::scenario
