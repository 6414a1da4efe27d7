/*
 * Helpers for tests that need files on disk or one parsed script command. A directory object owns
 * its folder from construction to destruction, and the line parser reports trouble as test
 * failures and then hands back a command, a default one if nothing was parsed, so the calling test
 * carries on.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenario/script.h"

namespace vexo::testing {

// A fresh directory under the system's temporary one, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name keeps tests apart and the process id keeps parallel runs apart. A test
        // holds one of these at a time: a second would get the same name and empty the folder.
        std::string name = std::string("vexo-") + (info ? info->test_suite_name() : "test") + "-" +
                           (info ? info->name() : "") + "-" + std::to_string(::getpid());
        // Parameterized tests have slashes in their names, which would become nested directories.
        for (char& c : name)
            if (c == '/')
                c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code reports failure through it, so a failed removal does not
        // throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};

// Parses one script line that must be valid.
inline scenario::Command parse_line(const std::string& line) {
    scenario::Script script;
    auto errors = scenario::parse_script(line, script);
    EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(script.commands.size(), 1u) << line;
    return script.commands.empty() ? scenario::Command{} : script.commands.front();
}

}  // namespace vexo::testing
