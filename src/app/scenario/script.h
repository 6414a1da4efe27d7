#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/scenario/reference.h"
#include "platform/engine/value.h"

namespace vexo::scenario {

// One word of a script line. Quoted texts have their escapes resolved.
struct Token {
    std::string text;
    bool quoted = false;
    bool wildcard = false;  // quoted, and the last character is an unescaped `*`
};

// Splits a line into words; a word that starts with `#` starts a comment, so `/#1` inside
// an object path is not one. `content_end` receives where the comment (or the line) begins.
// Returns "" or what is wrong with the line.
std::string tokenize(std::string_view line, std::vector<Token>& out, size_t* content_end = nullptr);

// VALUE: an integer, a float, true/false, "text", none, or an object (/... or @...).
struct ValueArg {
    Value value;                               // none when `object` is set
    std::shared_ptr<const ObjectName> object;  // the value names a scene object
    std::string text;                          // as written
};
std::string parse_value(const Token& token, ValueArg& out);

// A line a script looks for in the log or the analytics events: the whole line, or with a
// final `*`, any line that starts with the text before it.
struct LinePattern {
    std::string text;
    bool prefix = false;
    bool matches(std::string_view line) const;
    std::string shown() const;  // as written, in quotes
};

struct MemberArg {  // TARGET.FIELD, TARGET.FIELD[I] or TARGET.METHOD
    TargetName target;
    FieldName member;
};
struct TypeFieldArg {  // TYPE.FIELD or TYPE.FIELD[I]
    std::string type;
    FieldName field;
};
struct SceneArg {  // a scene name, or a build index
    std::string name;
    std::optional<size_t> index;
};

// Integers are int64_t, seeds uint64_t, numbers double; words, texts and choices std::string.
using Arg = std::variant<std::monostate, int64_t, uint64_t, double, std::string, ValueArg,
                         ObjectName, MemberArg, TypeFieldArg, LinePattern, SceneArg>;

struct CommandInfo;

struct Command {
    size_t line = 0;
    std::string text;  // as written, without the comment
    const CommandInfo* info = nullptr;
    std::vector<Arg> args;  // one per argument of the pattern; an absent optional one is empty

    template <class T>
    const T& arg(size_t i) const {
        return std::get<T>(args.at(i));
    }
    bool has(size_t i) const { return i < args.size() && args[i].index() != 0; }
};

struct Script {
    std::string file;  // for messages
    std::vector<Command> commands;
};

struct ScriptError {
    size_t line = 0;  // 0: the file as a whole
    std::string message;
};

// Parses every line and reports the faults of all of them; the script may run only when
// there are none.
std::vector<ScriptError> parse_script(std::string_view source, Script& out);
// Reads `path` and parses it; `out.file` becomes `path`.
std::vector<ScriptError> load_script(const std::string& path, Script& out);
// Checks the names a parsed script uses against the registered types (types, fields,
// methods, argument and value kinds), before anything runs.
std::vector<ScriptError> check_script(const Script& script);

}  // namespace vexo::scenario
