/*
 * Declares the vexo command line with CLI11, parses it into one options object per command and
 * then calls the chosen command. The options are bound by reference to locals of run_cli, which
 * must therefore outlive the parse. Parsing just fills in values, and the callbacks do no work of
 * their own beyond that; dispatch comes afterwards, by asking which subcommand was used. Errors in
 * the arguments end with one message on stderr and a fixed exit code.
 */
#include "app/cli.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "app/build_info.h"
#include "app/check_scenes_command.h"
#include "app/play_command.h"
#include "app/prefs_command.h"
#include "app/run_command.h"
#include "app/sim/sim_command.h"

namespace vexo {

namespace {

// The exit code for an unknown command and for a failed parse. check-scenes also returns 2 when it
// has no folder to check.
constexpr int kBadArguments = 2;

// Counts of seconds and frames cannot go below zero.
CLI::Validator at_least_zero() {
    // CLI11 takes an empty string from a validator as acceptance and other text as the error
    // message. So "0" and "2.5" pass, while "-0.5" is refused during the parse, before a command
    // starts.
    return CLI::Validator(
        [](std::string& text) {
            double value = 0;
            if (CLI::detail::lexical_cast(text, value) && value >= 0)
                return std::string();
            return fmt::format("{} is below 0; give 0 or more", text);
        },
        "", "at least zero");
}

// An option whose absence and whose empty value mean different things.
CLI::Option* add_optional_path(CLI::App& command, const char* name,
                               std::optional<std::string>& target, const char* description) {
    // The function runs only when the option is on the command line. Leaving it out keeps `target`
    // unset, while `--settings ""` sets it to an empty string. `target` is held by reference and
    // is written during app.parse, long after this helper has returned.
    return command.add_option_function<std::string>(
        name, [&target](const std::string& value) { target = value; }, description);
}

}  // namespace

int run_cli(int argc, char** argv) {
    CLI::App app{"Vexo: a robot that turns into a car, a flying vehicle, a tank and a crane."};
    // Exactly one command is needed: a bare `vexo` fails in the parse and ends with kBadArguments.
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Help for every command");
    app.set_version_flag("--version", fmt::format("vexo {}", build_info::kVersion),
                         "Print the version and exit");

    // An option that is not given leaves its field alone, so the real defaults are the initial
    // values in the options struct. The defaults named in the help texts are separate strings and
    // have to be kept in step by hand.
    PlayOptions play;
    CLI::App* play_cmd = app.add_subcommand(
        "play",
        "Play the game from its first scene, in a window on a desktop; without --seconds, "
        "--frames or --levels it plays until Ctrl-C or the window closes");
    play_cmd
        ->add_option("--seconds", play.seconds,
                     "Stop after this many seconds of play (default: play until Ctrl-C)")
        ->check(at_least_zero());
    play_cmd->add_option("--save", play.save,
                         "Save file (default: save.db in the user's data folder; :memory: keeps "
                         "nothing)");
    play_cmd->add_option("--seed", play.seed, "Seed of the game's random numbers (0: a fresh one)");
    play_cmd->add_option("--log", play.log_path, "Write the debug log to this file");
    play_cmd->add_flag("--fast", play.fast, "Run as fast as possible instead of in real time");
    // Validators look at values from the command line, not at defaults, so leaving the option out
    // does not trip the folder check.
    play_cmd
        ->add_option("--scenes", play.scenes_dir,
                     "Folder of scene files (default: scenes/ of the game's data folder)")
        ->check(CLI::ExistingDirectory);
    add_optional_path(*play_cmd, "--settings", play.settings_path,
                      "Build settings file (default: config/settings.json of the game's data "
                      "folder; \"\": none)");
    // Going through a function leaves play.level at its initial value unless the option is given.
    // --mode works the same way, which matters there because 0 is a real mode.
    play_cmd->add_option_function<int>(
        "--level", [&play](int level) { play.level = level; },
        "Open the levels up to this one in the save and play it; 1 is the first "
        "level, as on the level screen");
    play_cmd->add_option_function<int>(
        "--mode", [&play](int mode) { play.mode = mode; },
        "Choose this mode in the save, which opens the modes up to it; 0 is the first mode, 1 "
        "the crane mode");
    // The pointer is kept so that --no-autopilot can exclude this flag. Giving neither flag leaves
    // play.autopilot as PlayOptions has it, which is a third case besides on and off; giving both
    // is a parse error.
    auto* autopilot_on = play_cmd->add_flag_callback(
        "--autopilot", [&play] { play.autopilot = true; },
        "The bot plays through the player's inputs (the default headless; in a window the "
        "player plays)");
    play_cmd
        ->add_flag_callback(
            "--no-autopilot", [&play] { play.autopilot = false; },
            "Nobody plays: the screens wait for a player")
        ->excludes(autopilot_on);
    // Both ends of the range are allowed. 0 is refused, so playing without a level limit is asked
    // for by leaving the option out.
    play_cmd
        ->add_option("--levels", play.levels,
                     "Stop once this many levels have ended (default: play until Ctrl-C)")
        ->check(CLI::Range(1, 1000000));
    play_cmd->add_option("--record", play.record,
                         "Write the session as a scenario script that vexo run --script replays");
    play_cmd
        ->add_option("--ads", play.ads_plan,
                     "The ad network's fill plan (JSON file; default: config/ads/strong.json of "
                     "the game's data folder)")
        ->check(CLI::ExistingFile);
    play_cmd->add_flag("--ads-report", play.ads_report,
                       "End with the full ad report, per format and tier (default: per format)");
    play_cmd->add_option("--ads-report-json", play.ads_report_json,
                         "Write the ad report to this file as JSON (docs/ads.md)");
    play_cmd->add_option_function<std::string>(
        "--skill", [&play](const std::string& v) { play.skill = v; },
        "With --seed: the autopilot plays the simulated player of vexo sim that has this seed "
        "(low, mid, high, mixed)");
    play_cmd->add_option_function<std::string>(
        "--ad-attitude", [&play](const std::string& v) { play.ad_attitude = v; },
        "With --seed: ... and this ad attitude (averse, neutral, keen, mixed)");
    play_cmd->add_option("--summary-json", play.summary_json,
                         "Also write the run summary, its ad offers and the ad report to this "
                         "file as JSON");
    // At 1/60 s a frame, 600 frames are 10 seconds of play. Unlike in `run`, --frames and
    // --seconds may be given together here.
    play_cmd
        ->add_option("--frames", play.frames,
                     "Stop after this many frames (1/60 s each; default: play until Ctrl-C)")
        ->check(at_least_zero());
    // Both flags write the same field. The exclusion below turns the pair into a parse error, so
    // the order of the flags cannot decide the outcome.
    auto* window_on = play_cmd->add_flag_callback(
        "--window", [&play] { play.window.window = true; },
        "Play in a window (the default when a desktop is there)");
    play_cmd
        ->add_flag_callback(
            "--headless", [&play] { play.window.window = false; },
            "Play without a window, with a status line (the default without a desktop)")
        ->excludes(window_on);
    play_cmd->add_option("--size", play.window.size,
                         "The window's size in pixels, WIDTHxHEIGHT (default: 1280x720)");
    play_cmd->add_flag("--fullscreen", play.window.fullscreen, "Play in a full-screen window");
    play_cmd->add_flag("--mute", play.window.mute, "No sound in the window");
    play_cmd->add_option("--screenshot", play.window.screenshot,
                         "Draw the last frame (see --frames; default: the first) to this PNG "
                         "file in a hidden window, and end");

    RunOptions run;
    CLI::App* run_cmd = app.add_subcommand(
        "run",
        "Run headless, optionally driven by a scenario script; with no script, --frames or "
        "--seconds it loads the scene and runs its first frame only");
    run_cmd->add_option("--scene", run.scene,
                        "Scene to load first (name or build index; default: index 0 unless a "
                        "script runs)");
    // Kept in a variable because --frames names it in its exclusion: a run has one length, given
    // in seconds or in frames. `--seconds 1 --frames 60` is refused even though the two agree.
    auto* seconds =
        run_cmd
            ->add_option("--seconds", run.seconds, "Seconds to run after the scene and the script")
            ->check(at_least_zero());
    run_cmd->add_option("--frames", run.frames, "Frames to run after the scene and the script")
        ->excludes(seconds)
        ->check(at_least_zero());
    run_cmd->add_option("--script", run.script, "Scenario script to run")->check(CLI::ExistingFile);
    run_cmd->add_option("--save", run.save, "Save file (default: in memory only)");
    run_cmd->add_option("--seed", run.seed, "Seed of the game's random numbers (default: 1)");
    run_cmd->add_option("--log", run.log_path,
                        "Write the debug log to this file instead of stdout");
    run_cmd
        ->add_option("--scenes", run.scenes_dir,
                     "Folder of scene files (default: scenes/ of the game's data folder)")
        ->check(CLI::ExistingDirectory);
    add_optional_path(*run_cmd, "--settings", run.settings_path,
                      "Build settings file (default: config/settings.json of the game's data "
                      "folder; \"\": none)");
    run_cmd->add_option("--analytics", run.analytics_path,
                        "Write the analytics events to this file as JSON lines");
    run_cmd->add_flag("--analytics-on", run.analytics_on,
                      "Turn the analytics switch on for the run");
    run_cmd->add_option("--ads", run.ads_plan, "The ad network's fill plan (JSON file)")
        ->check(CLI::ExistingFile);
    run_cmd->add_flag("--ads-report", run.ads_report,
                      "Print the ad report (per format and tier) at the end");
    run_cmd->add_option("--ads-report-json", run.ads_report_json,
                        "Write the ad report to this file as JSON (docs/ads.md)");
    run_cmd->add_option("--screenshot", run.screenshot,
                        "Draw the final frame (after the scene, the script and the frames) to "
                        "this PNG file in a hidden window");

    // The folder is a positional argument without an existence check here, since
    // check_scenes_command tests it and prints its own message. When it is left out, the empty
    // string makes that command use the scenes of the data folder.
    CheckScenesOptions check;
    CLI::App* check_cmd =
        app.add_subcommand("check-scenes", "Validate every scene file of a folder");
    check_cmd->add_option("dir", check.scenes_dir,
                          "Folder of scene files (default: scenes/ of the game's data folder)");
    check_cmd->add_flag("--json", check.json,
                        "Print the report as JSON: per file, ok or its faults with file, path and "
                        "reason");

    PrefsOptions prefs;
    CLI::App* prefs_cmd = app.add_subcommand("prefs", "Read and change the saved progress");
    // --save belongs to `prefs` itself, so it goes before the action word, as in `vexo prefs
    // --save x.db list`.
    prefs_cmd->add_option("--save", prefs.save,
                          "Save file (default: save.db in the user's data folder)");
    // One action is required, so a successful parse has run one of the four callbacks below and
    // prefs.action is set.
    prefs_cmd->require_subcommand(1);
    auto* list = prefs_cmd->add_subcommand("list", "List every saved key and its value");
    list->add_flag("--json", prefs.json, "Print one JSON object of every key and its value");
    list->callback([&] { prefs.action = PrefsAction::List; });
    // `get` and `set` bind the same prefs.key. They cannot clash, because one parse accepts a
    // single action.
    auto* get = prefs_cmd->add_subcommand("get", "Print one key's value");
    get->add_option("key", prefs.key, "The saved key to print")->required();
    get->callback([&] { prefs.action = PrefsAction::Get; });
    auto* set = prefs_cmd->add_subcommand("set", "Write a key: an integer, or a text with --text");
    set->add_option("key", prefs.key, "The saved key to write")->required();
    set->add_option("value", prefs.value,
                    "An integer (-2147483648 to 2147483647), or any text with --text")
        ->required();
    set->add_flag("--text", prefs.as_text,
                  "Store the value as text, even if it looks like a number");
    set->callback([&] { prefs.action = PrefsAction::Set; });
    prefs_cmd->add_subcommand("reset", "Remove every saved key")->callback([&] {
        prefs.action = PrefsAction::Reset;
    });

    SimOptions sim;
    CLI::App* sim_cmd = app.add_subcommand(
        "sim",
        "Play-test on a population of simulated players and write their results and a report "
        "(docs/sim.md)");
    // Zero is allowed, so `vexo sim` runs by itself, with at most one of merge, compare and worker
    // in its place.
    sim_cmd->require_subcommand(0, 1);
    // Required for a plain `vexo sim`; the preparse callbacks further down lift this when a
    // subcommand is used. A new subcommand of `sim` without a player count has to join that loop,
    // or the parse would still ask for --players.
    sim_cmd->add_option("--players", sim.players, "How many players to simulate")->required();
    // 0 is out of range, so one worker per core is asked for by leaving the option out.
    sim_cmd->add_option("--jobs", sim.jobs, "Worker processes at once (default: one per core)")
        ->check(CLI::Range(1, 4096));
    sim_cmd->add_option("--levels", sim.levels,
                        "Each player stops once this many levels have ended (default: 5)");
    sim_cmd->add_option("--minutes", sim.minutes, "... or after this many minutes of play");
    sim_cmd->add_option("--seed", sim.seed, "The run's seed; each player's comes from it");
    sim_cmd->add_option("--skill", sim.skill, "The players' skill: low, mid, high or mixed");
    sim_cmd->add_option("--ad-attitude", sim.ad_attitude,
                        "The players' attitude to ads: averse, neutral, keen or mixed");
    sim_cmd->add_option("--ads", sim.ads_plan, "The ad network's fill plan (JSON file)");
    // The type size makes an occurrence take two arguments, the target and its value, as in
    // `--override TYPE.FIELD 3`.
    sim_cmd
        ->add_option("--override", sim.overrides,
                     "TYPE.FIELD VALUE: set a field of every TYPE component in every scene")
        ->type_size(2);
    sim_cmd->add_option("--out", sim.out, "Folder of the results (default: sim-results)");
    // K counts from 0, so four slices are 0/4, 1/4, 2/4 and 3/4, and `vexo sim merge` then
    // combines their part files.
    sim_cmd->add_option("--shard", sim.shard,
                        "K/N: play only the K-th (from 0) of N slices of the players, writing "
                        "their part file for vexo sim merge");
    sim_cmd->add_option("--scenes", sim.scenes_dir, "Folder of scene files")
        ->check(CLI::ExistingDirectory);
    sim_cmd->add_option("--baseline", sim.baseline,
                        "A run's results folder to compare this run with (compare.html)");
    sim_cmd->add_flag("--quiet", sim.quiet, "No progress bar");
    // An empty group name hides the option from the help but still lets it parse.
    sim_cmd->add_option("--abort-at", sim.abort_at, "Tests: the worker on this player dies")
        ->group("");
    // These locals stand in for an options struct, as merge takes just its inputs and an output
    // folder. The default folder is repeated in the help text of --out, so change both together.
    std::vector<std::string> merge_inputs;
    std::string merge_out = "sim-results";
    CLI::App* merge_cmd = sim_cmd->add_subcommand(
        "merge", "Combine the part files of a run's shards into the run's results and report");
    merge_cmd->add_option("inputs", merge_inputs, "Shard output folders or part files")->required();
    merge_cmd->add_option("--out", merge_out, "Folder of the results (default: sim-results)");
    std::string compare_a, compare_b, compare_out = "sim-compare";
    // A fixed default seed, so that repeating a comparison without --seed passes the same seed
    // again.
    uint64_t compare_seed = 1;
    CLI::App* compare_cmd = sim_cmd->add_subcommand(
        "compare", "Two runs' results side by side, with the differences beyond their noise");
    compare_cmd->add_option("a", compare_a, "The first run's results folder (A, the baseline)")
        ->required();
    compare_cmd->add_option("b", compare_b, "The second run's results folder (B)")->required();
    compare_cmd->add_option("--out", compare_out, "Folder of compare.html (default: sim-compare)");
    compare_cmd->add_option("--seed", compare_seed, "Seed of the bootstrap's resampling");
    SimWorkerOptions worker;
    CLI::App* worker_cmd =
        sim_cmd->add_subcommand("worker", "Plays one slice of a run (started by vexo sim)");
    // Hidden from the help like --abort-at above, as `vexo sim` starts this command itself. The
    // option names are the contract between the two processes: renaming one here means changing
    // the code that builds the worker's command line.
    worker_cmd->group("");
    worker_cmd->add_option("--run", worker.run)->required();
    worker_cmd->add_option("--first", worker.first)->required();
    worker_cmd->add_option("--count", worker.count)->required();
    worker_cmd->add_option("--part", worker.part)->required();
    worker_cmd->add_option("--abort-at", worker.abort_at);
    // --players belongs to a run; merge, compare and the worker have their own inputs.
    for (CLI::App* sub : {merge_cmd, compare_cmd, worker_cmd})
        sub->preparse_callback(
            [sim_cmd](size_t) { sim_cmd->get_option("--players")->required(false); });

    // Tests a word against the declared commands. The empty filter matters: get_subcommands with a
    // filter argument goes through the declared commands, while the form without arguments returns
    // those already parsed, and there are none before app.parse.
    const auto is_command = [&](const char* word) {
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word)
                return true;
        return false;
    };
    // Catches a mistyped command before CLI11 does, so `vexo plya` gets a message that names the
    // word. Arguments that start with a dash, such as --help and --version, are left to the
    // parser, and the argc test keeps a bare `vexo` away from argv[1].
    if (argc > 1 && argv[1][0] != '-' && !is_command(argv[1])) {
        fmt::print(stderr, "vexo: unknown command \"{}\"\nRun 'vexo --help' for the commands.\n",
                   argv[1]);
        return kBadArguments;
    }
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must come before the general one. Otherwise `vexo --help` would print an error and
    // return 2; app.exit prints the requested text and returns 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "vexo: {}\nRun 'vexo --help' for the commands and their options.\n",
                   e.what());
        return kBadArguments;
    }

    // A CLI11 command converts to true when it was used on the parsed command line.
    if (*play_cmd)
        return play_command(play);
    if (*run_cmd)
        return run_command(run);
    if (*check_cmd)
        return check_scenes_command(check);
    if (*prefs_cmd)
        return prefs_command(prefs);
    // The subcommands of `sim` are tested before `sim` itself, because `vexo sim merge` marks both
    // as used. With sim_cmd first, a merge would start a simulation instead.
    if (*merge_cmd)
        return sim_merge_command(merge_inputs, merge_out);
    if (*compare_cmd)
        return sim_compare_command(compare_a, compare_b, compare_out, compare_seed);
    if (*worker_cmd)
        return sim_worker_command(worker);
    if (*sim_cmd)
        return sim_command(sim);
    // A successful parse has picked one command and each has its branch above, so this is reached
    // only if a command is declared without one.
    return kBadArguments;
}

}  // namespace vexo
