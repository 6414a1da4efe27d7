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
    std::vector<size_t> stars;  // quoted: where `text` has an unescaped `*`, in order
};

// Splits a line into words; a word that starts with `#` starts a comment, so `/#1` inside
// an object path is not one. A word that starts with `(` runs to its `)`, spaces and all,
// so a vector `(1, 2, 3)` is one word; one that starts with `{` runs to its `}` (texts in it
// may hold braces), so a record is one word. `content_end` receives where the comment (or
// the line) begins. Returns "" or what is wrong with the line.
std::string tokenize(std::string_view line, std::vector<Token>& out, size_t* content_end = nullptr);

// VALUE: an integer, a float, true/false, "text", none, a vector (X, Y, Z), an object
// (/... or @...), or a record {MEMBER VALUE, ...} that names some of a record's members.
// A method's argument may also be a bare word, an enumerated value's name.
struct RecordMember;

struct ValueArg {
    Value value;                               // none when `object`, `word` or `record` is set
    std::shared_ptr<const ObjectName> object;  // the value names a scene object
    std::string word;                          // a bare name (`top`), where a VALUE allows one
    bool record = false;                       // written as {MEMBER VALUE, ...}
    std::vector<RecordMember> members;         // a record's, in written order
    std::string text;                          // as written
};

struct RecordMember {
    std::string name;
    ValueArg value;
};
// `allow_word`: a bare name that is no other value becomes `word` instead of an error.
std::string parse_value(const Token& token, ValueArg& out, bool allow_word = false);

// A line a script looks for in the log, the analytics events or the opened addresses: the
// whole line, where each unescaped `*` matches any run of characters (none included).
struct LinePattern {
    std::vector<std::string> pieces;  // the literal texts between the stars; one: no star
    bool matches(std::string_view line) const;
    std::string shown() const;  // as written, in quotes, literal stars escaped
    // `text` with wildcards at the given positions; "" or why it cannot be a pattern.
    static std::string make(const std::string& text, const std::vector<size_t>& stars,
                            LinePattern& out);
};

// An instant written "YYYY-MM-DDTHH:MM:SSZ" (UTC), as seconds since the Unix epoch.
struct UtcTime {
    int64_t seconds = 0;
};
std::string parse_utc_time(std::string_view text, UtcTime& out);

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
using Arg =
    std::variant<std::monostate, int64_t, uint64_t, double, std::string, ValueArg, ObjectName,
                 MemberArg, TypeFieldArg, LinePattern, SceneArg, TargetName, UtcTime>;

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
