/*
 * Stores settings as text by key and answers lookups with a fallback when the key is absent.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vexo {

// Build settings (store and policy addresses, switches), loaded from the settings file.
class Settings {
  public:
    std::string get(std::string_view key, std::string_view fallback = {}) const {
        auto it = values_.find(key);
        return it == values_.end() ? std::string(fallback) : it->second;
    }
    bool get_bool(std::string_view key, bool fallback = false) const {
        auto it = values_.find(key);
        if (it == values_.end())
            return fallback;
        // Only these exact spellings are true; any other stored text, such as "TRUE", gives false
        // even when the fallback is true.
        return it->second == "true" || it->second == "1";
    }
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

  private:
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vexo
