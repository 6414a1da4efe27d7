/*
 * Turns the options of one run into an exit code, checking what it can before any frame is
 * stepped. The script is parsed first, then a Host is built, and only then can the script's names
 * be checked, since the host registers the types. After that a Runner loads the scene and carries
 * out the script, and the extra frames and the screenshot follow on the same engine. A run that
 * gets as far as its script or its last frame flushes the store and then reports the ads, on
 * success and on a failed script alike.
 */
#include "app/run_command.h"

#include <fmt/format.h>

#include <charconv>

#include "ads/mediation/ad_report.h"
#include "app/ad_report_output.h"
#include "app/data_dir.h"
#include "app/host.h"
#include "app/play_script.h"
#include "app/scenario/runner.h"
#include "app/window_play.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/scene_data/json_scene_source.h"

namespace vexo {

namespace {

using scenario::Outcome;

// Continuation lines of a message are indented under its first.
std::string indent(std::string text) {
    // The search goes on three characters further, past the newline and the two spaces just put
    // in. In "a\nb" the newline is at 1 and the next search starts at 4, on the "b". Starting
    // again at the same place would find that newline for ever.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3))
        text.replace(at, 1, "\n  ");
    return text;
}

void report(const scenario::Script& script, const std::vector<scenario::ScriptError>& errors) {
    for (const auto& e : errors)
        fmt::print(stderr, "{}{}\n", scenario::location(script, e.line), indent(e.message));
}

// A scene name, or a build index when it is all digits (as the `scene` command reads it).
scenario::SceneArg scene_arg(const std::string& text) {
    // from_chars stops at the first character that is not a digit, so the whole text must be used
    // up for an index: "12" is index 12, "12a" is a name. Digits too large for size_t give an
    // error code and are taken as a name too.
    scenario::SceneArg scene;
    size_t index = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (!text.empty() && text.front() != '-' && ec == std::errc() &&
        end == text.data() + text.size())
        scene.index = index;
    else
        scene.name = text;
    return scene;
}

// Advances `frames`, stopping early if the game quits.
void run_frames(Engine& engine, uint64_t frames) {
    // The quit flag is read before each step, so a game that quit during the script gets no
    // further frames here.
    for (uint64_t i = 0; i < frames && !engine.device().quit_requested(); ++i)
        engine.step_frame();
}

// The frame the run ended on, drawn in a hidden window as `vexo play --screenshot` draws
// it. "" or why it could not be had.
std::string write_screenshot(Engine& engine, const std::string& path) {
    WindowRequest request;
    request.screenshot = path;
    std::string error;
    // Opening the window and drawing the picture share `error`, so whichever of them fails gives
    // the reason in the message.
    std::unique_ptr<window::FrontEnd> front =
        open_window(engine, request, /*player_ends_ads=*/false, error);
    if (!front || !front->screenshot(path, error))
        return fmt::format("--screenshot {}: {}", path, error);
    return {};
}

}  // namespace

int run_command(const RunOptions& options) {
    scenario::Script script;
    const bool scripted = !options.script.empty();
    if (scripted) {
        auto errors = scenario::load_script(options.script, script);
        if (!errors.empty()) {
            report(script, errors);
            return kRunBadScript;
        }
    }
    // A negative number means not given, so 0 counts as given: --seconds 0 with --frames 0 is
    // refused too.
    if (options.seconds >= 0 && options.frames >= 0) {
        fmt::print(stderr, "vexo: give --seconds or --frames, not both\n");
        return kRunBadScript;
    }

    // Copies, because fill_in_data_paths changes them in place and the options are const. The
    // dereference of settings_path below relies on that call leaving a value in it whenever it
    // returns no error.
    std::string scenes_dir = options.scenes_dir;
    std::optional<std::string> settings_path = options.settings_path;
    if (std::string error = fill_in_data_paths(scenes_dir, settings_path); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kRunBadScript;
    }

    HostOptions host_options;
    host_options.scenes_dir = scenes_dir;
    host_options.settings_path = *settings_path;
    host_options.save_path = options.save;
    host_options.seed = options.seed;
    host_options.log_path = options.log_path;
    // Asked for only when a script runs; a run without one has no expectations to search the log.
    host_options.keep_log_in_memory = scripted;
    host_options.analytics_path = options.analytics_path;
    host_options.analytics_on = options.analytics_on;
    host_options.ads_plan_path = options.ads_plan;
    std::string error;
    std::unique_ptr<Host> host = Host::create(host_options, error);
    if (!host) {
        fmt::print(stderr, "vexo: {}\n", indent(error));
        return kRunBadScript;
    }
    // Opened before a scene is loaded, so that a path that cannot be opened ends the command at
    // once instead of after a long run. An unopened stream later tells report_ads that no JSON was
    // asked for.
    std::ofstream report_file;
    if (!options.ads_report_json.empty()) {
        error = open_ad_report_json(options.ads_report_json, report_file);
        if (!error.empty()) {
            fmt::print(stderr, "vexo: {}\n", error);
            return kRunBadScript;
        }
    }
    // The report of the run as it ended, before the engine and its ads go.
    const auto report_ads = [&] {
        // One snapshot serves both the table and the JSON, so the two agree. A fault in writing
        // the JSON is printed but leaves the exit code as it was.
        const AdReportData report = AdReport::snapshot();
        if (options.ads_report)
            fmt::print("{}", report.table());
        if (report_file.is_open())
            if (std::string fault =
                    write_ad_report_json(options.ads_report_json, report_file, report);
                !fault.empty())
                fmt::print(stderr, "vexo: {}\n", fault);
    };
    if (scripted) {
        // Type, field and method names are known once the host has registered the types.
        auto errors = scenario::check_script(script);
        if (!errors.empty()) {
            report(script, errors);
            return kRunBadScript;
        }
    }

    Engine& engine = host->engine();
    scenario::Environment environment;
    environment.engine = &engine;
    // The callback holds a reference to `host` and the environment a pointer to its engine. `run`
    // is declared after `host` and so destroyed before it, an order to keep.
    environment.add_override = [&host](const std::string& type, const std::string& field,
                                       const Value& value) {
        host->scene_source().add_override(type, field, value);
    };
    environment.analytics = &engine.service<Analytics>();
    environment.play_ads_plan = play_ads_plan_path();
    scenario::Runner run(std::move(environment));

    // A script without --scene starts with no scene loaded here, leaving that to its own commands.
    // Without a script an empty scene becomes "0", which scene_arg reads as build index 0.
    if (!options.scene.empty() || !scripted) {
        error = run.load_scene(scene_arg(options.scene.empty() ? "0" : options.scene));
        if (!error.empty()) {
            fmt::print(stderr, "vexo: {}\n", indent(error));
            return kRunBadScript;
        }
    }
    if (scripted) {
        scenario::Runner::Result result = run.run(script);
        // A failed expectation exits with 1, a command that could not be carried out with 2.
        // `result.command` is read for both, so the runner must set it with any outcome that is
        // not Ok. This branch returns early and therefore does its own flush and ad report.
        if (result.outcome.status != Outcome::Status::Ok) {
            const bool failed = result.outcome.status == Outcome::Status::Failed;
            fmt::print(stderr, "{}{}: {}: {}\n", scenario::location(script, result.command->line),
                       failed ? "expectation failed" : "error", result.command->text,
                       indent(result.outcome.message));
            engine.store().flush();
            report_ads();
            return failed ? kRunExpectationFailed : kRunBadScript;
        }
    }
    // These frames come on top of those the script ran. At most one of the two branches is taken,
    // as giving both options was refused above.
    if (options.frames >= 0)
        run_frames(engine, uint64_t(options.frames));
    if (options.seconds >= 0)
        run_frames(engine, run.frames_for_seconds(options.seconds));
    int exit_code = kRunPassed;
    // A failed screenshot only changes the exit code: the store is still flushed and the ads still
    // reported.
    if (!options.screenshot.empty()) {
        error = write_screenshot(engine, options.screenshot);
        if (!error.empty()) {
            fmt::print(stderr, "vexo: {}\n", error);
            exit_code = kRunBadScript;
        }
    }
    engine.store().flush();
    report_ads();
    return exit_code;
}

}  // namespace vexo
