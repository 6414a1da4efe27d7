// Every numeric field of every built-in scene, set to extreme values: each variant either
// loads and runs for ten seconds of game time or is refused with a message. Run under
// AddressSanitizer, this finds a field that sizes or indexes something without a check.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "platform/engine/engine.h"

namespace vexo::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// As text: the last one is beyond a double and reads as infinity. JSON has no NaN.
const char* const kExtremes[] = {"0",          "-1",   "2147483647", "-2147483648",
                                 "4294967295", "1e30", "-1e30",      "1e400"};
// Ten seconds of game time at 60 frames a second.
constexpr int kFrames = 600;
// Includes the JSON quotes, while replace_numbers() stores the text without them. Dumping the
// document adds the quotes, so replacing the whole marker leaves a bare number such as 1e400,
// which a Json value could not carry itself.
constexpr const char* kMarker = "\"@@extreme@@\"";

struct SweptField {
    std::string scene;
    std::string type;
    std::string field;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages.
void PrintTo(const SweptField& f, std::ostream* out) {
    *out << f.scene << " " << f.type << "." << f.field;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Looks inside arrays and objects at any depth, so a vector such as [0, 1.5] counts. Booleans and
// texts do not, and an empty array gives false.
bool holds_number(const Json& value) {
    if (value.is_number())
        return true;
    if (value.is_structured())
        for (const Json& item : value)
            if (holds_number(item))
                return true;
    return false;
}

// Calls fn(fields, name) for every component field in the document.
template <class F>
void for_each_field(Json& node, F&& fn) {
    if (node.is_object() && node.contains("type") && node.contains("fields") &&
        node["fields"].is_object())
        for (auto& [name, value] : node["fields"].items())
            fn(node["type"].get<std::string>(), name, value);
    // Goes on into the children of a component too, so components nested inside others are
    // reached. The callback may change a value in place, but it must not add or remove members
    // while the loops run over them.
    if (node.is_structured())
        for (Json& child : node)
            for_each_field(child, fn);
}

// Keeps the shape of the value: an array of three numbers stays an array of three, each now the
// placeholder.
void replace_numbers(Json& value) {
    if (value.is_number())
        value = "@@extreme@@";
    else if (value.is_structured())
        for (Json& item : value)
            replace_numbers(item);
}

// Called while the tests are being instantiated, before one runs. The path is relative, so the
// working directory must hold the `scenes` folder, or parsing the empty text throws.
std::vector<SweptField> swept_fields() {
    std::vector<SweptField> out;
    for (const char* scene : {"Startup", "MainMenu", "GamePlay"}) {
        Json doc = Json::parse(read_text(fs::path("scenes") / (std::string(scene) + ".json")));
        std::set<std::pair<std::string, std::string>> seen;
        for_each_field(doc, [&](const std::string& type, const std::string& name, Json& value) {
            // The number test comes first, so a field whose first occurrence holds no number is
            // not marked as seen and a later occurrence can still add it. A type that appears many
            // times in a scene gives one entry per field.
            if (holds_number(value) && seen.insert({type, name}).second)
                out.push_back({scene, type, name});
        });
    }
    return out;
}

class SceneFieldSweep : public ::testing::TestWithParam<SweptField> {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test contains slashes, which would turn into nested folders
        // in the path below.
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir_ =
            fs::temp_directory_path() / ("vexo-sweep-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an earlier process with the same id may have left, before the scenes are
        // copied.
        fs::remove_all(dir_);
        fs::copy("scenes", dir_, fs::copy_options::recursive);
    }
    void TearDown() override {
        // Passing an error code keeps a failed cleanup from throwing.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The scene with every number of the field, wherever it is given, set to `extreme`.
    void write_variant(const char* extreme) {
        const SweptField& f = GetParam();
        // Read from the original folder and not from the copy, so each variant changes one field
        // and extremes do not pile up.
        Json doc = Json::parse(read_text(fs::path("scenes") / (f.scene + ".json")));
        for_each_field(doc, [&](const std::string& type, const std::string& name, Json& value) {
            if (type == f.type && name == f.field)
                replace_numbers(value);
        });
        std::string text = doc.dump(1);
        // Searching from the start again ends because no extreme contains the marker.
        for (size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker))
            text.replace(at, std::string_view(kMarker).size(), extreme);
        std::ofstream(dir_ / (f.scene + ".json"), std::ios::binary) << text;
    }

    fs::path dir_;
};

TEST_P(SceneFieldSweep, LoadsAndRunsOrIsRefusedWithAMessage) {
    for (const char* extreme : kExtremes) {
        SCOPED_TRACE(std::string("value ") + extreme);
        write_variant(extreme);
        HostOptions options;
        options.scenes_dir = dir_.string();
        options.log_to_stdout = false;
        std::string error;
        // A new host for each value, so nothing carries over from the previous one. Creating it
        // must succeed even with the altered file in place; only loading the scene may be refused,
        // with a non-empty text.
        auto host = Host::create(options, error);
        ASSERT_TRUE(host) << error;
        const std::string refused = host->engine().scenes().load_now(GetParam().scene);
        if (refused.empty())
            host->engine().run_frames(kFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneFieldSweep, ::testing::ValuesIn(swept_fields()),
                         [](const auto& info) {
                             std::string name =
                                 info.param.scene + "_" + info.param.type + "_" + info.param.field;
                             // Test names may hold only letters, digits and underscores. The cast
                             // is needed because isalnum() is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vexo::testing
