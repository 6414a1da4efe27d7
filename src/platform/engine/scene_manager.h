#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

class Engine;

// Builds a scene's objects in the engine, unborn (no hooks yet). Returns "" on success or
// the reason it could not; on failure nothing it created may be left behind.
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual std::string build(Engine& engine, const std::string& scene_name) = 0;
};

// The build list (index <-> name), the active scene, and loads that take effect at the
// end of the frame.
class SceneManager {
  public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void set_build_list(std::vector<std::string> names) { build_list_ = std::move(names); }
    const std::vector<std::string>& build_list() const { return build_list_; }
    int build_index_of(std::string_view name) const;  // -1 when not in the list
    void set_source(SceneSource* source) { source_ = source; }

    // Requests; the last request of a frame wins. Unknown names are reported and ignored.
    void load(std::string_view name);
    void load(int build_index);
    bool load_pending() const { return pending_.has_value(); }

    // Loads at once (the app's first scene, scenario scripts). Returns "" or the reason.
    std::string load_now(const std::string& name);
    // Applies a pending request; called by the frame loop.
    void apply_pending_load();

    const std::string& active_scene_name() const { return active_name_; }
    int active_build_index() const { return build_index_of(active_name_); }
    uint64_t loads_completed() const { return loads_completed_; }

  private:
    Engine& engine_;
    SceneSource* source_ = nullptr;
    std::vector<std::string> build_list_;
    std::optional<std::string> pending_;
    std::string active_name_;
    uint64_t loads_completed_ = 0;
};

}  // namespace vexo
