/*
 * Turns a JSON file into a document, or into faults that name places in it. read_json_file loads
 * the bytes and passes them to parse_json_text, which checks the nesting, scans the text for
 * repeated keys and syntax errors, and only then builds the document. Faults gather in a FaultList
 * that the caller owns and are sorted when lines() is called. The remaining functions write paths,
 * describe values and check keys for code that goes through the document afterwards.
 */
#include "platform/scene_data/json_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <fmt/format.h>

#include "platform/engine/json_nesting.h"

namespace vexo::scene_json {

namespace {

// RFC 6901 escaping, so a key holding '/' or '~' still names one step.
std::string escape_key(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        // Both characters are replaced in one pass, so the '~' that an escape brings in is not
        // escaped again: "a/b~c" becomes "a~1b~0c".
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string shown(std::string_view path) {
    return path.empty() ? "/" : std::string(path);
}

// Walks the text once before the document is built: nlohmann's DOM parser keeps only one
// of two equal keys silently, and its number-overflow error carries no position.
class Scanner : public nlohmann::json_sax<Json> {
  public:
    explicit Scanner(FaultList& faults) : faults_(faults) {}

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        // A key event comes only inside an object, so there is an open frame here.
        Frame& top = frames_.back();
        top.key = key;
        if (!top.keys.insert(key).second)
            faults_.add(child(top_path(), key), fmt::format("key \"{}\" is given twice", key));
        // A repeated key does not stop the scan, so one pass finds the later ones too.
        // parse_json_text can therefore return true with faults in the list.
        return true;
    }
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& error) override {
        // The position is that of the last character read: the bad one for syntax
        // errors, the end of the number for an overflow, whose start is more use.
        constexpr int kNumberOverflow = 406;
        // An error after 12 characters were read points at offset 11; the test keeps a position of
        // 0 from wrapping round.
        error_offset = position > 0 ? position - 1 : 0;
        // A number of 5 characters that ends at position 12 starts at offset 7.
        if (error.id == kNumberOverflow && last_token.size() <= position)
            error_offset = position - last_token.size();
        error_text = error.what();
        // False ends the scan and becomes the result of sax_parse.
        return false;
    }

    size_t error_offset = 0;
    std::string error_text;

  private:
    // Frames keep only their own step; whole paths are built for faults alone, as
    // building one per value costs the square of the nesting depth.
    struct Frame {
        bool object;
        std::string key;   // objects: the key being read
        size_t index = 0;  // arrays: the count of elements begun so far
        std::set<std::string> keys;
    };
    // The path of the innermost open container. Each frame but the last gives the step that leads
    // to the next one. An array's index was raised when its element began, hence the minus 1:
    // inside the second entry of "objects" the array has counted 2, and the path is "/objects/1".
    std::string top_path() const {
        std::string path;
        for (size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            path = f.object ? child(path, f.key) : child(path, f.index - 1);
        }
        return path;
    }
    // Counts a value as an element when it lies directly in an array; values of an object are
    // named by their key instead.
    bool scalar() {
        if (!frames_.empty() && !frames_.back().object)
            ++frames_.back().index;
        return true;
    }
    bool open(bool object) {
        // A container is itself an element of the array around it, so it must be counted before
        // its own frame goes on top.
        scalar();
        frames_.push_back(Frame{object, {}, 0, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    FaultList& faults_;
    // The open containers, outermost first.
    std::vector<Frame> frames_;
};

// nlohmann's texts read "[json.exception.parse_error.101] parse error at line 1, column
// 5: syntax error ..."; the place is given separately, so keep only the reason.
std::string parse_reason(const std::string& what) {
    std::string_view text = what;
    if (size_t bracket = text.find("] "); bracket != std::string_view::npos)
        text.remove_prefix(bracket + 2);
    // Other errors, such as a number overflow, give no place in their text, so they keep all that
    // follows the bracket.
    if (text.starts_with("parse error")) {
        if (size_t colon = text.find(": "); colon != std::string_view::npos)
            text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

}  // namespace

// Every object and field of a scene has its path built while it loads, so these two
// are plain appends rather than formatting.
std::string child(std::string_view path, std::string_view key) {
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out.append(path);
    out += '/';
    // Only a key holding one of these two characters pays for a second string.
    if (key.find_first_of("~/") == std::string_view::npos)
        out.append(key);
    else
        out += escape_key(key);
    return out;
}

std::string child(std::string_view path, size_t index) {
    // A 64-bit index has at most 20 digits, so the buffer is large enough and ec needs no check.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    std::string out;
    out.reserve(path.size() + 1 + size_t(end - digits));
    out.append(path);
    out += '/';
    out.append(digits, end);
    return out;
}

void FaultList::add(std::string_view path, std::string reason, long order) {
    faults_.push_back(Fault{order, fmt::format("{}: {}: {}", file_, shown(path), reason)});
}

void FaultList::add_file_fault(std::string reason) {
    faults_.push_back(Fault{0, fmt::format("{}: {}", file_, reason)});
}

std::vector<std::string> FaultList::lines() const {
    // The sort and the moves below work on a copy, so lines() can be called again with the same
    // result.
    std::vector<Fault> sorted = faults_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Fault& a, const Fault& b) { return a.order < b.order; });
    std::vector<std::string> out;
    out.reserve(sorted.size());
    for (Fault& f : sorted)
        out.push_back(std::move(f.line));
    return out;
}

const char* kind_name(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        // The parser stores signed and unsigned integers as separate types; to the reader of a
        // message they are one kind.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "float";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "list";
        case Json::value_t::object:
            return "object";
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    return "value";
}

namespace {

// Used twice: excerpt() stops adding items once past it, and describe() cuts the final text to it.
constexpr size_t kLongestExcerpt = 40;

// Like dump(), but bounded in depth and length: dump() recurses through the whole value,
// and a hostile file can nest far deeper than the stack allows.
void excerpt(const Json& value, std::string& out, int depth) {
    constexpr int kDeepest = 3;
    // A single value is written whole, however long; describe() shortens it afterwards.
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool array = value.is_array();
    // An empty container needs no further recursion and is written as it is. [[[[1]]]] reaches the
    // limit at its innermost list and comes out as [[[[...]]]].
    if (depth >= kDeepest && !value.empty()) {
        out += array ? "[...]" : "{...}";
        return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first)
            out += ',';
        first = false;
        if (out.size() > kLongestExcerpt) {
            out += "...";
            break;
        }
        // Passing the key through dump() puts it in quotes and escapes it as in the file.
        if (!array)
            out += Json(it.key()).dump() + ':';
        excerpt(*it, out, depth + 1);
    }
    out += array ? ']' : '}';
}

}  // namespace

std::string describe(const Json& value) {
    // Without this case the text would read "null null".
    if (value.is_null())
        return "null";
    std::string text;
    excerpt(value, text, 0);
    // A text of 41 characters or more keeps its first 37 and gains three dots, 40 in all.
    if (text.size() > kLongestExcerpt)
        text = text.substr(0, kLongestExcerpt - 3) + "...";
    return fmt::format("{} {}", kind_name(value), text);
}

std::string mismatch(std::string_view expected, const Json& found) {
    return fmt::format("expected {}, found {}", expected, describe(found));
}

TextPosition position_of(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    TextPosition at;
    for (size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++at.line;
            at.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character already counted, so the two bytes of
            // "é" move the column by one.
            ++at.column;
        }
    }
    return at;
}

bool parse_json_text(std::string_view text, Json& out, FaultList& faults) {
    // `out` is written only once both checks have passed, so it keeps its old value when this
    // returns false.
    if (std::optional<size_t> deep = too_deep_json_offset(text)) {
        TextPosition at = position_of(text, *deep);
        faults.add("", fmt::format("JSON nested deeper than {} levels at line {}, column {}",
                                   kDeepestJsonNesting, at.line, at.column));
        return false;
    }
    Scanner scanner(faults);
    if (!Json::sax_parse(text, &scanner)) {
        TextPosition at = position_of(text, scanner.error_offset);
        faults.add("", fmt::format("malformed JSON at line {}, column {}: {}", at.line, at.column,
                                   parse_reason(scanner.error_text)));
        return false;
    }
    // The scan has accepted the whole text, so this second parse meets no syntax error.
    out = Json::parse(text);
    return true;
}

bool read_json_file(const std::string& path, Json& out, FaultList& faults) {
    std::error_code ec;
    // The overloads taking an error_code return false instead of throwing, so a path that cannot
    // be examined is reported as missing too.
    if (!std::filesystem::exists(path, ec)) {
        faults.add_file_fault("the file does not exist");
        return false;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        faults.add_file_fault("this is not a regular file");
        return false;
    }
    // Binary mode keeps the bytes as they are in the file, so offsets into the text match it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        faults.add_file_fault(fmt::format("cannot open the file: {}", std::strerror(errno)));
        return false;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        faults.add_file_fault("cannot read the file");
        return false;
    }
    return parse_json_text(text, out, faults);
}

void check_keys(const Json& object, std::string_view path,
                std::initializer_list<std::string_view> known, FaultList& faults, long order) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end())
            continue;
        // The list of known keys is put together only for a fault; "ref" and "type" give "ref,
        // type".
        std::string list;
        for (std::string_view k : known)
            list += (list.empty() ? "" : ", ") + std::string(k);
        faults.add(child(path, key), fmt::format("unknown key \"{}\" (known: {})", key, list),
                   order);
    }
}

}  // namespace vexo::scene_json
