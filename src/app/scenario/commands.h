#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/script.h"

namespace vexo::scenario {

class Runner;

// What running one command came to.
struct Outcome {
    enum class Status {
        Ok,
        Failed,  // an expectation does not hold
        Error,   // the command cannot run: an unknown object, an ambiguous target, ...
    };
    Status status = Status::Ok;
    std::string message;  // for Failed: what was found; for Error: why

    static Outcome ok() { return {}; }
    static Outcome failed(std::string found) { return {Status::Failed, std::move(found)}; }
    static Outcome error(std::string why) { return {Status::Error, std::move(why)}; }
};

using Handler = Outcome (*)(Runner& run, const Command& command);

// The kinds of argument a pattern's placeholders stand for (see kPlaceholders in
// commands.cpp for which word means which).
enum class ArgKind {
    Scene,      // a scene name or build index
    Count,      // a whole number >= 0
    Int,        // a whole number that fits a saved integer (32 bits)
    Seed,       // a whole number that fits 64 bits unsigned
    Number,     // any number
    Amount,     // a number >= 0
    Word,       // a bare or quoted word
    Free,       // a bare word or any quoted text, the empty one too
    Text,       // a quoted text
    Value,      // VALUE
    Argument,   // VALUE, or a bare name of an enumerated value (a method's argument)
    Target,     // TARGET
    Type,       // a behaviour type that can be created
    Time,       // a quoted UTC instant "YYYY-MM-DDTHH:MM:SSZ"
    Object,     // OBJECT
    Field,      // TARGET.FIELD or TARGET.FIELD[I]
    Method,     // TARGET.METHOD
    TypeField,  // TYPE.FIELD or TYPE.FIELD[I]
    Pattern,    // a quoted line, each unescaped * matching any run of characters
    Choice,     // one of the words of `a|b|c`
};

struct ArgSlot {
    ArgKind kind;
    std::string placeholder;           // as the pattern writes it
    std::vector<std::string> choices;  // Choice
    bool optional = false;             // written [PLACEHOLDER]; only last
    // Optional words written together, `[times N]`, are given all or none: each slot holds
    // the index of its group's first slot.
    size_t group = 0;
};

// One command of the language. `name` is one word, or "expect WORD" for expectations;
// `pattern` lists the arguments with the placeholders of commands.cpp.
struct CommandInfo {
    std::string name;
    std::string pattern;
    Handler handler;
    std::vector<ArgSlot> slots;  // parsed from `pattern`

    std::string usage() const { return pattern.empty() ? name : name + " " + pattern; }
};

// Every command, in the order the documentation lists them.
const std::vector<CommandInfo>& command_table();
const CommandInfo* find_command(std::string_view name);
// The argument slots of a pattern; "" when valid, else what is wrong with it.
std::string parse_pattern(std::string_view pattern, std::vector<ArgSlot>& out);

}  // namespace vexo::scenario
