#include "app/cli.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>

#include "app/check_scenes_command.h"
#include "app/play_command.h"
#include "app/prefs_command.h"
#include "app/run_command.h"

namespace vexo {

namespace {
constexpr int kBadArguments = 2;
}

int run_cli(int argc, char** argv) {
    CLI::App app{"Vexo: a robot that turns into a car, a flying vehicle, a tank and a crane."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Help for every command");

    PlayOptions play;
    CLI::App* play_cmd = app.add_subcommand("play", "Play the game from its first scene");
    play_cmd->add_option("--seconds", play.seconds, "Stop after this many seconds of play");
    play_cmd->add_option("--save", play.save, "Save file (default: the user's data folder)");
    play_cmd->add_option("--seed", play.seed, "Seed of the game's random numbers");
    play_cmd->add_option("--log", play.log_path, "Write the debug log to this file");
    play_cmd->add_flag("--fast", play.fast, "Run as fast as possible instead of in real time");
    play_cmd->add_option("--scenes", play.scenes_dir, "Folder of scene files")
        ->check(CLI::ExistingDirectory);
    play_cmd->add_option("--settings", play.settings_path, "Build settings file");
    play_cmd
        ->add_option("--level", play.level, "Open the levels up to this one (0 to 19) in the save")
        ->check(CLI::Range(0, 19));
    play_cmd->add_option("--mode", play.mode, "Choose this mode in the save (1: the crane mode)")
        ->check(CLI::NonNegativeNumber);
    play_cmd->add_flag("--autopilot,!--no-autopilot", play.autopilot,
                       "Let the bot play through the player's inputs (default: on)");
    play_cmd->add_option("--levels", play.levels, "Stop once this many levels have ended")
        ->check(CLI::Range(1, 1000000));
    play_cmd->add_option("--record", play.record,
                         "Write the session as a scenario script that vexo run --script replays");

    RunOptions run;
    CLI::App* run_cmd =
        app.add_subcommand("run", "Run headless, optionally driven by a scenario script");
    run_cmd->add_option("--scene", run.scene, "Scene to load first (name or build index)");
    auto* seconds = run_cmd->add_option("--seconds", run.seconds, "Seconds to run");
    run_cmd->add_option("--frames", run.frames, "Frames to run")->excludes(seconds);
    run_cmd->add_option("--script", run.script, "Scenario script to run")->check(CLI::ExistingFile);
    run_cmd->add_option("--save", run.save, "Save file (default: in memory only)");
    run_cmd->add_option("--seed", run.seed, "Seed of the game's random numbers");
    run_cmd->add_option("--log", run.log_path,
                        "Write the debug log to this file instead of stdout");
    run_cmd->add_option("--scenes", run.scenes_dir, "Folder of scene files")
        ->check(CLI::ExistingDirectory);
    run_cmd->add_option("--settings", run.settings_path, "Build settings file");
    run_cmd->add_option("--analytics", run.analytics_path,
                        "Write the analytics events to this file as JSON lines");
    run_cmd->add_flag("--analytics-on", run.analytics_on,
                      "Turn the analytics switch on for the run");
    run_cmd->add_option("--ads", run.ads_plan, "The ad network's fill plan (JSON file)")
        ->check(CLI::ExistingFile);
    run_cmd->add_flag("--ads-report", run.ads_report,
                      "Print the ad report (per format and tier) at the end");

    std::string scenes_dir = "scenes";
    CLI::App* check_cmd =
        app.add_subcommand("check-scenes", "Validate every scene file of a folder");
    check_cmd->add_option("dir", scenes_dir, "Folder of scene files (default: scenes)");

    PrefsOptions prefs;
    CLI::App* prefs_cmd = app.add_subcommand("prefs", "Read and change the saved progress");
    prefs_cmd->add_option("--save", prefs.save, "Save file (default: the user's data folder)");
    prefs_cmd->require_subcommand(1);
    prefs_cmd->add_subcommand("list", "List every saved key")->callback([&] {
        prefs.action = PrefsAction::List;
    });
    auto* get = prefs_cmd->add_subcommand("get", "Print one key's value");
    get->add_option("key", prefs.key)->required();
    get->callback([&] { prefs.action = PrefsAction::Get; });
    auto* set = prefs_cmd->add_subcommand("set", "Write a key (an integer unless --text)");
    set->add_option("key", prefs.key)->required();
    set->add_option("value", prefs.value)->required();
    set->add_flag("--text", prefs.as_text,
                  "Store the value as text even if it looks like a number");
    set->callback([&] { prefs.action = PrefsAction::Set; });
    prefs_cmd->add_subcommand("reset", "Remove every saved key")->callback([&] {
        prefs.action = PrefsAction::Reset;
    });

    const auto is_command = [&](const char* word) {
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word)
                return true;
        return false;
    };
    if (argc > 1 && argv[1][0] != '-' && !is_command(argv[1])) {
        fmt::print(stderr, "vexo: unknown command \"{}\"\nRun 'vexo --help' for the commands.\n",
                   argv[1]);
        return kBadArguments;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "vexo: {}\nRun 'vexo --help' for the commands and their options.\n",
                   e.what());
        return kBadArguments;
    }

    if (*play_cmd)
        return play_command(play);
    if (*run_cmd)
        return run_command(run);
    if (*check_cmd)
        return check_scenes_command(scenes_dir);
    if (*prefs_cmd)
        return prefs_command(prefs);
    return kBadArguments;
}

}  // namespace vexo
