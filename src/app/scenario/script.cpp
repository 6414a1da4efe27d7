/*
 * Turns script text into commands and reports what is wrong with it by line, before anything runs.
 * The work has two stages. parse_script splits each line into tokens, finds the command and
 * converts each word to the type its slot asks for. check_script then takes the parsed commands
 * and tests their names and values against the registered types. Both carry on after a bad line or
 * command, so one call can return several errors. The string-returning parse and check helpers
 * give an empty string for success and a message otherwise.
 */
#include "app/scenario/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/scenario/commands.h"
#include "app/scenario/field_access.h"
#include "platform/engine/component.h"

namespace vexo::scenario {

namespace {

// Carriage return counts as space, so CRLF line ends are accepted although parse_script cuts lines
// at the line feed only.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Tests the form only: an optional minus and then digits, of any length. Callers use it to tell a
// whole number that overflows from a word that is no number. A lone `-` fails because nothing is
// left after the sign.
bool looks_integral(std::string_view s) {
    if (!s.empty() && s.front() == '-')
        s.remove_prefix(1);
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <class T>
bool parse_whole(std::string_view s, T& out) {
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is compared too: `12ab` would otherwise pass as 12.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Whole numbers as integers, the rest (2.5, 1e3) as doubles.
std::string parse_number(std::string_view s, Value& out) {
    int64_t i = 0;
    // A whole number never falls through to the double branch: 9223372036854775808 is one past the
    // int64 limit and is refused, not rounded.
    if (looks_integral(s)) {
        if (!parse_whole(s, i))
            return fmt::format("{} is too large", s);
        out = Value(i);
        return {};
    }
    double d = 0;
    // from_chars also reads `inf` and `nan`, which isfinite turns away. A value beyond the range
    // of double, such as 1e999, fails in parse_whole.
    if (!s.empty() && s.front() != '+' && parse_whole(s, d) && std::isfinite(d)) {
        out = Value(d);
        return {};
    }
    return fmt::format("\"{}\" is not a number", s);
}

// Converts one token to the type that the slot's kind asks for. `out` is written only on success.
// Handlers and check_command fetch the argument by its type, so the type stored for a kind and the
// code that reads it must change together.
std::string parse_arg(const ArgSlot& slot, const Token& token, Arg& out) {
    const std::string& s = token.text;
    auto bare = [&]() -> std::string {
        return token.quoted ? fmt::format("{} is a word, not a quoted text", slot.placeholder)
                            : std::string();
    };
    switch (slot.kind) {
        case ArgKind::Scene: {
            if (s.empty())
                return "the scene name is empty";
            SceneArg scene;
            size_t index = 0;
            // Bare digits pick a scene by its place in the build list and quotes force a name: `3`
            // is number 3, `"3"` is a scene called 3. Digits too large for size_t also stay a
            // name.
            if (!token.quoted && looks_integral(s) && s.front() != '-' && parse_whole(s, index))
                scene.index = index;
            else
                scene.name = s;
            out = std::move(scene);
            return {};
        }
        case ArgKind::Count:
        case ArgKind::Int: {
            if (std::string error = bare(); !error.empty())
                return error;
            int64_t i = 0;
            if (!looks_integral(s))
                return fmt::format("\"{}\" is not a whole number", s);
            if (!parse_whole(s, i))
                return fmt::format("{} is too large", s);
            if (slot.kind == ArgKind::Count && i < 0)
                return fmt::format("{} must be 0 or more, not {}", slot.placeholder, s);
            if (slot.kind == ArgKind::Int && (i < std::numeric_limits<int32_t>::min() ||
                                              i > std::numeric_limits<int32_t>::max()))
                return fmt::format("{} does not fit a saved integer (32 bits)", s);
            out = i;
            return {};
        }
        case ArgKind::Seed: {
            if (std::string error = bare(); !error.empty())
                return error;
            uint64_t seed = 0;
            // The sign is caught here because from_chars refuses it for an unsigned type, and a
            // negative seed would then be reported as too large.
            if (!looks_integral(s) || s.front() == '-')
                return fmt::format("{} must be a whole number 0 or more, not \"{}\"",
                                   slot.placeholder, s);
            if (!parse_whole(s, seed))
                return fmt::format("{} is too large for a seed (64 bits)", s);
            out = seed;
            return {};
        }
        case ArgKind::Number:
        case ArgKind::Amount: {
            if (std::string error = bare(); !error.empty())
                return error;
            Value v;
            if (std::string error = parse_number(s, v); !error.empty())
                return error;
            double d = v.as_number();
            if (slot.kind == ArgKind::Amount && d < 0)
                return fmt::format("{} must be 0 or more, not {}", slot.placeholder, s);
            out = d;
            return {};
        }
        case ArgKind::Word:
            if (s.empty())
                return fmt::format("{} is empty", slot.placeholder);
            out = s;
            return {};
        case ArgKind::Free:
            out = s;
            return {};
        case ArgKind::Type:
            if (token.quoted || s.empty())
                return fmt::format("{} is a type name, like Probe", slot.placeholder);
            out = s;
            return {};
        case ArgKind::Target: {
            TargetName target;
            if (std::string error = parse_target(s, target); !error.empty())
                return error;
            out = std::move(target);
            return {};
        }
        case ArgKind::Time: {
            UtcTime time;
            if (!token.quoted)
                return fmt::format("{} must be a quoted time, like \"2026-01-01T09:00:00Z\"",
                                   slot.placeholder);
            if (std::string error = parse_utc_time(s, time); !error.empty())
                return error;
            out = time;
            return {};
        }
        case ArgKind::Text:
            if (!token.quoted)
                return fmt::format("{} must be a quoted text, like \"{}\"", slot.placeholder, s);
            out = s;
            return {};
        case ArgKind::Value:
        case ArgKind::Argument: {
            ValueArg value;
            if (std::string error = parse_value(token, value, slot.kind == ArgKind::Argument);
                !error.empty())
                return error;
            out = std::move(value);
            return {};
        }
        case ArgKind::Object: {
            ObjectName object;
            if (std::string error = parse_object(s, object); !error.empty())
                return error;
            out = std::move(object);
            return {};
        }
        case ArgKind::Field:
        case ArgKind::Method: {
            MemberArg member;
            std::string error =
                parse_member(s, slot.kind == ArgKind::Field, member.target, member.member);
            if (!error.empty())
                return error;
            out = std::move(member);
            return {};
        }
        case ArgKind::TypeField: {
            TypeFieldArg field;
            if (std::string error = parse_type_field(s, field.type, field.field); !error.empty())
                return error;
            out = std::move(field);
            return {};
        }
        case ArgKind::Pattern: {
            if (!token.quoted)
                return fmt::format("{} must be a quoted text, like \"{}\"", slot.placeholder, s);
            LinePattern pattern;
            // The star positions go along because the text alone no longer shows which stars were
            // escaped.
            if (std::string error = LinePattern::make(s, token.stars, pattern); !error.empty())
                return error;
            out = std::move(pattern);
            return {};
        }
        case ArgKind::Choice: {
            if (!token.quoted &&
                std::find(slot.choices.begin(), slot.choices.end(), s) != slot.choices.end()) {
                out = s;
                return {};
            }
            return fmt::format("expected {}, found \"{}\"", slot.placeholder, s);
        }
    }
    return "unknown argument kind";
}

std::string known_names(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? ", " : "") + names[i];
    return out;
}

std::string check_named(const NamedField& named) {
    std::string error;
    const TypeInfo* type = find_type(named.type, error);
    if (!type || !named.field)
        return error;
    const FieldInfo* field = type->find_field(named.field->name);
    if (!field) {
        std::vector<std::string> names;
        for (const FieldInfo* f : type->all_fields())
            names.push_back(f->name);
        return fmt::format("{} has no field \"{}\" (its fields: {})", named.type, named.field->name,
                           names.empty() ? "none" : known_names(names));
    }
    if (std::string error = check_member_names(*field, *named.field); !error.empty())
        return named.type + "." + error;
    return {};
}

void collect_value_names(const ValueArg& value, std::vector<NamedField>& out) {
    // An object given as a value can itself name types and fields, as in `@Probe.target`, so those
    // are gathered too. The recursion goes one level deep, since parse_record refuses a record
    // inside a record.
    if (value.object)
        collect_names(*value.object, out);
    for (const RecordMember& member : value.members)
        collect_value_names(member.value, out);
}

// Whether a method of `type` can be called with `value` (absent: no argument).
std::string check_call(const TypeInfo& type, const std::string& name, const ValueArg* value) {
    const MethodInfo* method = type.find_method(name);
    if (!method)
        return fmt::format("{} has no method \"{}\"", type.name(), name);
    if (value && value->object)
        return fmt::format("{}.{}: a method takes a number, true/false or a text", type.name(),
                           name);
    if (value && !value->word.empty()) {
        const auto& words = method->argument_words;
        if (std::find(words.begin(), words.end(), value->word) != words.end())
            return {};
        if (words.empty())
            return fmt::format("{}.{} takes no named value, so not {}", type.name(), name,
                               value->word);
        return fmt::format("{}.{} takes one of {} (or a number), not {}", type.name(), name,
                           known_names(words), value->word);
    }
    // No argument and `none` both arrive as an empty Value, so check_argument judges them alike.
    std::string error = check_argument(*method, value ? value->value : Value());
    return error.empty() ? error : type.name() + "." + error;
}

// The checks of one command; messages already carry the names they are about.
void check_command(const Command& command, std::vector<std::string>& errors) {
    // Works in two passes. The first gathers and checks names and ends the function if one is bad.
    // The second checks values and dereferences its lookups without a null test, which holds only
    // because the first pass has found those types and fields.
    const auto& slots = command.info->slots;
    std::vector<NamedField> names;
    for (size_t i = 0; i < command.args.size(); ++i) {
        const Arg& arg = command.args[i];
        if (const auto* object = std::get_if<ObjectName>(&arg))
            collect_names(*object, names);
        if (const auto* value = std::get_if<ValueArg>(&arg))
            collect_value_names(*value, names);
        if (const auto* target = std::get_if<TargetName>(&arg))
            collect_names(*target, names);
        if (slots[i].kind == ArgKind::Type) {
            std::string error;
            const TypeInfo* type = find_type(std::get<std::string>(arg), error);
            if (type && type->is_abstract())
                error =
                    fmt::format("{} is abstract: name a type that can be created", type->name());
            if (!error.empty())
                errors.push_back(std::move(error));
        }
        if (const auto* member = std::get_if<MemberArg>(&arg)) {
            if (member->member.append && command.info->name != "set")
                errors.push_back(
                    fmt::format("{}: only set appends to a list ([+])", member->member.text()));
            collect_names(member->target, names);
            // In a Method slot the member names a method, so it is kept out of the field check;
            // its type is still covered by collect_names above.
            if (slots[i].kind == ArgKind::Field)
                names.push_back({member->target.type, &member->member});
        }
        if (const auto* field = std::get_if<TypeFieldArg>(&arg))
            names.push_back({field->type, &field->field});
    }
    for (const NamedField& named : names) {
        std::string error = check_named(named);
        if (!error.empty() && std::find(errors.begin(), errors.end(), error) == errors.end())
            errors.push_back(error);
    }
    if (!errors.empty())
        return;

    // A member and the value after it, if any: the value must suit the field or the method.
    auto fits_field = [](const TypeInfo& type, const FieldName& member, const ValueArg& value,
                         bool allow_object) {
        std::string error =
            check_value_for_field(*type.find_field(member.name), member, value, allow_object);
        return error.empty() ? error : type.name() + "." + error;
    };
    for (size_t i = 0; i < command.args.size(); ++i) {
        // Pairing is by position: a value belongs to the field or method right before it, and the
        // last argument has nothing after it.
        const ValueArg* value =
            i + 1 < command.args.size() ? std::get_if<ValueArg>(&command.args[i + 1]) : nullptr;
        std::string ignored;
        std::string error;
        if (const auto* member = std::get_if<MemberArg>(&command.args[i])) {
            const TypeInfo& type = *find_type(member->target.type, ignored);
            if (slots[i].kind == ArgKind::Method)
                error = check_call(type, member->member.name, value);
            else if (value)
                error = fits_field(type, member->member, *value, true);
        } else if (const auto* field = std::get_if<TypeFieldArg>(&command.args[i]);
                   field && value) {
            // Overrides apply before the scene's objects exist, so they cannot name one.
            error = fits_field(*find_type(field->type, ignored), field->field, *value, false);
        }
        if (!error.empty())
            errors.push_back(std::move(error));
    }
}

}  // namespace

// Splits one line into words, where the first character of a word decides its form: a quoted text,
// a `{...}` record, a `(...)` vector or a plain run up to the next space. `content_end` gets the
// offset of a trailing comment, or the line's length if there is none. On an error `out` may still
// hold the words before it, so callers must look at the message first. parse_record calls this
// again on each member of a record.
std::string tokenize(std::string_view line, std::vector<Token>& out, size_t* content_end) {
    out.clear();
    size_t pos = 0;
    const size_t n = line.size();
    if (content_end)
        *content_end = n;
    while (true) {
        while (pos < n && is_space(line[pos]))
            ++pos;
        if (pos >= n)
            break;
        // Tested only where a word starts, so the `#` in `/#1/Child` or inside quotes is kept.
        if (line[pos] == '#') {
            if (content_end)
                *content_end = pos;
            break;
        }
        Token token;
        if (line[pos] == '"') {
            const size_t start = pos++;
            bool closed = false;
            while (pos < n) {
                char c = line[pos++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Recorded before the escape is undone, so only bare stars count, at their place
                // in the decoded text. `"a*\*b"` gives the text a**b with stars {1}: the second
                // star was escaped and stands for itself.
                if (c == '*')
                    token.stars.push_back(token.text.size());
                if (c == '\\') {
                    if (pos >= n)
                        break;
                    char e = line[pos++];
                    if (e != '"' && e != '\\' && e != '*')
                        return fmt::format("unknown escape \\{} in a text (use \\\", \\\\ or \\*)",
                                           e);
                    c = e;
                }
                token.text += c;
            }
            if (!closed)
                return fmt::format("text {} has no closing quote", line.substr(start));
            if (pos < n && !is_space(line[pos]))
                return fmt::format("text \"{}\" must be followed by a space", token.text);
            token.quoted = true;
        } else if (line[pos] == '{') {
            // A record: `{target /Probe, method "Ping"}` is one word; its texts may hold `}`.
            const size_t start = pos;
            bool in_text = false;
            // A backslash inside a text skips the character after it, so `\"` does not end the
            // text. The skip can carry `pos` beyond n, which is why the test after the loop is
            // `>=`.
            for (++pos; pos < n && (in_text || line[pos] != '}'); ++pos) {
                if (line[pos] == '\\' && in_text)
                    ++pos;
                else if (line[pos] == '"')
                    in_text = !in_text;
            }
            if (pos >= n)
                return fmt::format("{} has no closing brace", line.substr(start));
            ++pos;
            if (pos < n && !is_space(line[pos]))
                return fmt::format("{} must be followed by a space",
                                   line.substr(start, pos - start));
            // Braces and escapes are kept as written: parse_record tokenizes the inside again, and
            // decoding here would undo escapes twice.
            token.text = std::string(line.substr(start, pos - start));
        } else if (line[pos] == '(') {
            // A vector: `(1, 2, 3)` is one word, spaces and all.
            const size_t start = pos;
            const size_t close = line.find(')', pos);
            if (close == std::string_view::npos)
                return fmt::format("{} has no closing parenthesis", line.substr(start));
            pos = close + 1;
            if (pos < n && !is_space(line[pos]))
                return fmt::format("{} must be followed by a space",
                                   line.substr(start, pos - start));
            token.text = std::string(line.substr(start, pos - start));
        } else {
            const size_t start = pos;
            while (pos < n && !is_space(line[pos])) {
                if (line[pos] == '"')
                    return fmt::format("quote inside the word \"{}\"",
                                       line.substr(start, pos - start + 1));
                ++pos;
            }
            token.text = std::string(line.substr(start, pos - start));
        }
        out.push_back(std::move(token));
    }
    return {};
}

namespace {

// `(X, Y, Z)`: three numbers, commas between them, spaces anywhere.
std::string parse_vector(std::string_view s, Vec3& out) {
    // The caller has checked both parentheses and a length of at least 2; with a shorter `s` the
    // subtraction would wrap.
    std::string_view inside = s.substr(1, s.size() - 2);
    float parts[3] = {0, 0, 0};
    size_t count = 0;
    while (true) {
        const size_t comma = inside.find(',');
        std::string_view part = inside.substr(0, comma);
        while (!part.empty() && is_space(part.front()))
            part.remove_prefix(1);
        while (!part.empty() && is_space(part.back()))
            part.remove_suffix(1);
        Value number;
        // Testing the count first keeps a fourth number from being written beyond `parts`. An
        // empty part fails as a number, so `()` and `(1,,2)` are refused here, while `(1, 2)`
        // leaves the loop with a count of 2 and is refused below.
        if (count == 3 || !parse_number(part, number).empty())
            return fmt::format("\"{}\" is not a vector: write (X, Y, Z) with three numbers", s);
        parts[count++] = float(number.as_number());
        if (comma == std::string_view::npos)
            break;
        inside.remove_prefix(comma + 1);
    }
    if (count != 3)
        return fmt::format("\"{}\" is not a vector: write (X, Y, Z) with three numbers", s);
    out = Vec3(parts[0], parts[1], parts[2]);
    return {};
}

// Accepts ASCII letters, digits and underscore, starting with a letter. It serves record members
// and bare names given to methods, so `_x` and `2d` are neither.
bool is_name(std::string_view s) {
    if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Years are counted from March, which puts the leap day at the end of the year and lets one
// formula place every month. Worked for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and
// doe 135080; 4 * 146097 + 135080 - 719468 is 0.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // Howard Hinnant's days-from-civil: proleptic Gregorian days since 1970-01-01.
    y -= m <= 2;
    // Division rounds toward zero, so a negative year is shifted first to get the floor: January
    // of year 0 makes y -1, and era must then be -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The five months from March to July have 153 days, so the division gives the days before each
    // month: 0 for March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::string parse_utc_time(std::string_view text, UtcTime& out) {
    auto bad = [text] {
        return fmt::format(
            "\"{}\" is not a UTC time: write \"YYYY-MM-DDTHH:MM:SSZ\", like "
            "\"2026-01-01T09:00:00Z\"",
            text);
    };
    // Positions of the digits and separators of YYYY-MM-DDTHH:MM:SSZ.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != kShape.size())
        return bad();
    for (size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return bad();
    }
    auto number = [&](size_t at, size_t width) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + width, value);
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int month_days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes month_days. Seconds stop at 59, so a leap second is
    // refused.
    if (month < 1 || month > 12 || day < 1 || day > month_days[month - 1] || hour > 23 ||
        minute > 59 || second > 59)
        return fmt::format("\"{}\" is not a date and time that exists", text);
    // For 2026-01-01T09:00:00Z this is 20454 * 86400 + 9 * 3600 = 1767258000.
    out.seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return {};
}

namespace {

// `{MEMBER VALUE, MEMBER VALUE}`: the members' values are VALUEs (records nest no further).
std::string parse_record(const std::string& text, ValueArg& out) {
    // Set before anything else so that `{}` also counts as a record. The caller has checked the
    // two braces, which are cut off next.
    out.record = true;
    const std::string inner = text.substr(1, text.size() - 2);
    // Commas inside texts and vectors do not end a member.
    std::vector<std::string> parts;
    std::string part;
    bool in_text = false;
    int depth = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // Both characters of an escape are copied as they are: an escaped quote must not flip
        // `in_text`, and tokenize decodes the pair later.
        if (in_text && c == '\\' && i + 1 < inner.size()) {
            part += c;
            part += inner[++i];
            continue;
        }
        if (c == '"')
            in_text = !in_text;
        else if (!in_text && c == '(')
            ++depth;
        else if (!in_text && c == ')')
            --depth;
        // `{target /Probe, at (1, 2, 3)}` splits into `target /Probe` and ` at (1, 2, 3)`; the
        // commas in the vector are at depth 1.
        if (c == ',' && !in_text && depth == 0) {
            parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(std::move(part));
    // Only a record without a separating comma can be empty: `{a 1,}` has a blank second part,
    // which fails the two-word test below.
    if (parts.size() == 1 && parts[0].find_first_not_of(" \t") == std::string::npos)
        return {};  // `{}`: a record of its members' defaults
    for (const std::string& member : parts) {
        std::vector<Token> words;
        if (std::string error = tokenize(member, words); !error.empty())
            return fmt::format("in {}: {}", text, error);
        if (words.size() != 2 || words[0].quoted || !is_name(words[0].text))
            return fmt::format("{}: each member is written NAME VALUE, comma between members",
                               text);
        ValueArg value;
        if (std::string error = parse_value(words[1], value); !error.empty())
            return error;
        if (value.record)
            return fmt::format("{}: a member of a record cannot be a record", text);
        for (const RecordMember& seen : out.members)
            if (seen.name == words[0].text)
                return fmt::format("{}: member {} is given twice", text, seen.name);
        out.members.push_back({words[0].text, std::move(value)});
    }
    return {};
}

}  // namespace

// Tries the forms in a fixed order, and the first that fits decides. Quotes come first, so
// `"true"` and `"5"` are texts; bare names come last, so `true`, `false` and `none` are never
// taken as words. `out` is reset at the start and may be partly filled when an error is returned.
std::string parse_value(const Token& token, ValueArg& out, bool allow_word) {
    out = ValueArg{};
    const std::string& s = token.text;
    out.text = token.quoted ? fmt::format("\"{}\"", s) : s;
    if (token.quoted) {
        out.value = Value(s);
        return {};
    }
    if (s == "true" || s == "false") {
        out.value = Value(s == "true");
        return {};
    }
    if (s == "none")
        return {};
    if (!s.empty() && (s.front() == '/' || s.front() == '@')) {
        auto object = std::make_shared<ObjectName>();
        if (std::string error = parse_object(s, *object); !error.empty())
            return error;
        out.object = std::move(object);
        return {};
    }
    if (!token.quoted && s.size() >= 2 && s.front() == '{' && s.back() == '}')
        return parse_record(s, out);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        Vec3 vector;
        if (std::string error = parse_vector(s, vector); !error.empty())
            return error;
        out.value = Value(vector);
        return {};
    }
    if (std::string error = parse_number(s, out.value); error.empty())
        return {};
    // The message from parse_number was dropped for the broader one below. Digits get this far
    // only by overflowing, so the size message is given again.
    if (looks_integral(s))
        return fmt::format("{} is too large", s);
    if (allow_word && is_name(s)) {
        out.word = s;
        return {};
    }
    return fmt::format(
        "\"{}\" is not a value: write a number, true, false, \"text\", none, "
        "(X, Y, Z) or an object",
        s);
}

std::string LinePattern::make(const std::string& text, const std::vector<size_t>& stars,
                              LinePattern& out) {
    // Cuts the text at the stars, so n stars give n + 1 pieces, some of them possibly empty. `a*b`
    // with stars {1} gives `a` and `b`; `*X*` gives `X` between two empty pieces. The positions
    // must be in rising order, as tokenize records them.
    out.pieces.clear();
    size_t from = 0;
    for (size_t star : stars) {
        out.pieces.push_back(text.substr(from, star - from));
        from = star + 1;
    }
    out.pieces.push_back(text.substr(from));
    // Only stars would match every line, which checks nothing (`nolog "*X*"` is the way
    // to say a text is absent).
    if (!stars.empty() && stars.size() == text.size())
        return fmt::format(
            "\"{}\" matches every line: a pattern needs some text besides its "
            "stars (\\* is a literal star)",
            text);
    return {};
}

bool LinePattern::matches(std::string_view line) const {
    if (pieces.size() == 1)
        return line == pieces[0];
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    // The length test stops the two ends from sharing characters: `ab*bc` must not match `abc`,
    // which starts with ab and ends with bc but has 3 characters where 4 are needed.
    if (line.size() < first.size() + last.size() || !line.starts_with(first) ||
        !line.ends_with(last))
        return false;
    // The middle pieces in order, each as early as it can come: with only `*` wildcards
    // the leftmost placement never loses a match.
    std::string_view rest = line.substr(first.size(), line.size() - first.size() - last.size());
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        const size_t at = rest.find(pieces[i]);
        if (at == std::string_view::npos)
            return false;
        rest.remove_prefix(at + pieces[i].size());
    }
    return true;
}

std::string LinePattern::shown() const {
    std::string out = "\"";
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += '*';
        // Puts back the escapes that tokenize removed, so a literal star can be told from a
        // wildcard.
        for (char c : pieces[i]) {
            if (c == '*' || c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

// A bad line gives one error and adds no command, and reading goes on with the next line. Commands
// from good lines are kept in `out` even when errors are returned, so callers must look at the
// list before running the script.
std::vector<ScriptError> parse_script(std::string_view source, Script& out) {
    out.commands.clear();
    std::vector<ScriptError> errors;
    std::vector<Token> tokens;
    size_t line_number = 0;
    // An empty source still makes one turn, and a final line feed does not add an empty line.
    while (!source.empty() || line_number == 0) {
        ++line_number;
        size_t eol = source.find('\n');
        std::string_view line = source.substr(0, eol);
        source.remove_prefix(eol == std::string_view::npos ? source.size() : eol + 1);
        auto fail = [&](std::string message) {
            errors.push_back({line_number, std::move(message)});
        };

        size_t content_end = 0;
        if (std::string error = tokenize(line, tokens, &content_end); !error.empty()) {
            fail(error);
            continue;
        }
        if (tokens.empty())
            continue;
        if (tokens[0].quoted) {
            fail("a line starts with a command name, not a text");
            continue;
        }
        std::string name = tokens[0].text;
        size_t first = 1;
        // The table lists expectations under two words, such as `expect field`, so the second
        // token joins the name and the arguments start at token 2.
        if (name == "expect") {
            if (tokens.size() < 2 || tokens[1].quoted) {
                fail("expect needs what to check, e.g. expect field TARGET.FIELD VALUE");
                continue;
            }
            name += " " + tokens[1].text;
            first = 2;
        }
        const CommandInfo* info = find_command(name);
        if (!info) {
            const bool expectation = first == 2;
            std::vector<std::string> known;
            for (const CommandInfo& c : command_table())
                if (c.name.starts_with("expect ") == expectation)
                    known.push_back(expectation ? c.name.substr(7) : c.name);
            if (!expectation)
                known.push_back("expect");
            fail(fmt::format("unknown {} \"{}\" (known: {})",
                             expectation ? "expectation" : "command", name, known_names(known)));
            continue;
        }
        const size_t given = tokens.size() - first;
        size_t required = 0;
        for (const ArgSlot& slot : info->slots)
            required += slot.optional ? 0 : 1;
        // `given` is also the index of the first slot left empty. Optional slots that belong
        // together share a `group`, the index of the first of them, so the words may end only
        // where a group begins. With slot 0 required and slots 1 and 2 in group 1, one word is
        // fine, but two are refused because slot 2 would be missing.
        const bool splits_group = given > 0 && given < info->slots.size() &&
                                  info->slots[given].optional && info->slots[given].group != given;
        if (given < required || given > info->slots.size() || splits_group) {
            fail(fmt::format("usage: {}", info->usage()));
            continue;
        }
        Command command;
        command.line = line_number;
        std::string_view text = line.substr(0, content_end);
        while (!text.empty() && is_space(text.back()))
            text.remove_suffix(1);
        while (!text.empty() && is_space(text.front()))
            text.remove_prefix(1);
        command.text = std::string(text);
        command.info = info;
        // Sized to all slots and not just the given words, so an argument has the same index as
        // its slot and an omitted one keeps a default Arg.
        command.args.resize(info->slots.size());
        bool ok = true;
        for (size_t i = 0; i < given; ++i) {
            std::string error = parse_arg(info->slots[i], tokens[first + i], command.args[i]);
            if (!error.empty()) {
                fail(fmt::format("{}: {}", name, error));
                ok = false;
                break;
            }
        }
        if (ok)
            out.commands.push_back(std::move(command));
    }
    return errors;
}

std::vector<ScriptError> load_script(const std::string& path, Script& out) {
    out.file = path;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {{0, "cannot read the script"}};
    std::stringstream text;
    text << in.rdbuf();
    return parse_script(text.str(), out);
}

// Call this after parsing and once the types are registered. It looks only at type information, so
// no engine has to be running. A command can add several messages, each carrying that command's
// line.
std::vector<ScriptError> check_script(const Script& script) {
    std::vector<ScriptError> errors;
    for (const Command& command : script.commands) {
        std::vector<std::string> messages;
        check_command(command, messages);
        for (std::string& m : messages)
            errors.push_back({command.line, std::move(m)});
    }
    return errors;
}

}  // namespace vexo::scenario
