#pragma once

// Shared by the scene loader and the build list: reading a JSON file, naming places in
// it, and collecting the faults found there as "FILE: PATH: reason" lines.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexo::scene_json {

// Keys keep their file order, so faults come out in the order a reader meets them.
using Json = nlohmann::ordered_json;

// Places in a file are JSON pointers ("/objects/2/components/0"); the document itself is
// the empty pointer, written "/".
std::string child(std::string_view path, std::string_view key);
std::string child(std::string_view path, size_t index);

// Faults of one file. `order` places a fault among those found in other passes over the
// file; faults of equal order keep the order they were added in.
class FaultList {
  public:
    explicit FaultList(std::string file) : file_(std::move(file)) {}

    void add(std::string_view path, std::string reason, long order = 0);
    // A fault of the file as a whole (missing, unreadable): "FILE: reason", with no place.
    void add_file_fault(std::string reason);
    bool empty() const { return faults_.empty(); }
    size_t size() const { return faults_.size(); }
    const std::string& file() const { return file_; }
    // "FILE: PATH: reason" lines, ordered.
    std::vector<std::string> lines() const;

  private:
    struct Fault {
        long order;
        std::string line;
    };
    std::string file_;
    std::vector<Fault> faults_;
};

// "integer", "text", "list", ... for messages, in the words the engine's values use.
const char* kind_name(const Json& value);
// The kind and a short excerpt: `integer 3`, `text "Hi"`, `list [1,2]`, `null`.
std::string describe(const Json& value);
// "expected EXPECTED, found KIND EXCERPT".
std::string mismatch(std::string_view expected, const Json& found);

// Line and column (both from 1; the column counts UTF-8 characters) of the character at
// `offset` in `text`.
struct TextPosition {
    size_t line = 1;
    size_t column = 1;
};
TextPosition position_of(std::string_view text, size_t offset);

// Reads and parses `path`, reporting an unreadable file, malformed JSON (with line and
// column) and keys given twice in one JSON object. Returns false when there is no
// document to check further.
bool read_json_file(const std::string& path, Json& out, FaultList& faults);
// The same for text already in memory.
bool parse_json_text(std::string_view text, Json& out, FaultList& faults);

// Reports every key of `object` (a JSON object at `path`) that is not in `known`.
void check_keys(const Json& object, std::string_view path,
                std::initializer_list<std::string_view> known, FaultList& faults, long order = 0);

}  // namespace vexo::scene_json
