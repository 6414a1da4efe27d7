/*
 * Runs DesktopUrlOpener with a small shell script in place of the desktop's opener. The script
 * appends its arguments to a file in a folder named after the process, and the lines the opener
 * reports are gathered in reports_. The opener runs as a process of its own, so a test calls
 * wait_for before it reads either.
 */
#include "platform/window/desktop_url_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vexo::window {
namespace {

namespace fs = std::filesystem;

// A stand-in for the desktop's opener: it writes each argument it gets on a line of its
// own, then exits with the code the test asks for.
class FakeOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vexo-opener-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        args_ = folder_ / "args";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the script and returns its path. The file name is fixed, so a second call in one test
    // replaces the first script and its exit code.
    std::string program(int exit_code) {
        const fs::path path = folder_ / "opener";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before anything runs it.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                            << args_.string() << "'; done\nexit " << exit_code << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Waits until the opener has ended and been reaped.
    void wait_for(DesktopUrlOpener& opener) {
        // The limit keeps a hung opener from blocking the test run; the assertion after the loop
        // then reports it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (opener.running() > 0 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            opener.reap();
        }
        ASSERT_EQ(opener.running(), 0u);
    }

    // Gives one entry per argument, and none when the script never ran, since the file is then
    // missing.
    std::vector<std::string> args() const {
        std::vector<std::string> lines;
        std::ifstream in(args_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path folder_;
    fs::path args_;
    std::vector<std::string> reports_;
};

TEST_F(FakeOpener, TheAddressIsOneArgumentThatNoShellReads) {
    DesktopUrlOpener opener([&](std::string_view line) { reports_.emplace_back(line); },
                            program(0));
    // Shell syntax in an address stays text: it reaches the opener as it was written.
    const std::string url = "https://store.example/app?id=1&x=$(touch${IFS}pwned);`id`";
    opener.open(url);
    wait_for(opener);
    EXPECT_EQ(args(), std::vector<std::string>{url});
    // Had a shell read the address, its touch command would have made this file in the working
    // directory.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(FakeOpener, AFailureIsOneReportedLine) {
    struct Case {
        const char* name;
        std::string program;
        const char* says;
    };
    const Case cases[] = {
        {"opener fails", program(3), "exited with 3"},
        {"no opener", (folder_ / "missing").string(), "does not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases report into the same list, so it is emptied for the count of one to hold per
        // case.
        reports_.clear();
        DesktopUrlOpener opener([&](std::string_view line) { reports_.emplace_back(line); },
                                c.program);
        opener.open("https://example.org/");
        wait_for(opener);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find("https://example.org/"), std::string::npos) << reports_[0];
        EXPECT_NE(reports_[0].find(c.says), std::string::npos) << reports_[0];
    }
}

}  // namespace
}  // namespace vexo::window
