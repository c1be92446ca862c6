// The application with one extra command for end-to-end tests, so a page can
// watch an event arrive before any real command emits one: under the headless
// host with --headless, else under the desktop host where the build has one.
// This program is built for the tests only; the shipped `tamber` has no such
// command.
//
//   e2e_emit {event: text, payload: text}  emits `payload` (JSON text) as `event`
//   e2e_window {action: "create" | "exists" | "close", label: text}  drives the
//       window host with a desktop-layer window (800 x 600); answers whether the
//       window exists afterwards, or the host's failure text as an internal error
//   e2e_install_until_killed {packId: text, step: number}  installs the pack as
//       install_apply does and kills the process (SIGKILL) right after step
//       `step` has run and its undo records are stored, for crash-recovery tests
//   e2e_install_killed_at_write {packId: text, write: number}  installs the pack
//       as install_apply does and kills the process (SIGKILL) right after the
//       simulated registry has saved the install's `write`-th value, in the
//       middle of a platform step; fails when the registry is not simulated
//   e2e_install_slowly {packId: text, pauseMs: number}  installs the pack as
//       install_apply does, pausing after every step, so a page can tell
//       progress that arrives while the install runs from progress sent at its end
//   e2e_x_window {title: text}  what the X server says of the top-level window
//       of that title: the reports of `xwininfo -name` and `xprop -name`, so a
//       test sees the real window's settings rather than what was asked of GTK
//   e2e_contents_calls {}  how many times desktop_layer_contents has been
//       called; only the desktop-layer page calls it, once it has loaded
//   e2e_x_key {key: text}  (desktop host only) presses and releases the key of
//       that X keysym name ("Tab") through the X server, as a keyboard does;
//       answers the server's input focus before the press
//   e2e_x_type {text: text, intervalMs: number}  (desktop host only) starts
//       typing the text (printable ASCII) through the X server, one key every
//       intervalMs from the start, on a thread of its own; answers at once
//   e2e_x_input {steps: [step]}  (desktop host only) starts the steps of
//       scripted input (see x_input.h: typing text or keysyms at a pace,
//       pauses, clicks, keys held and let go) on a thread of their own;
//       answers at once
//   e2e_x_input_sent {}  (desktop host only) when each step of the latest
//       run began, in wall-clock ms since the epoch, and whether it has ended:
//       {started: [number], done: bool}
//   e2e_x_layout {layout: text, variant: text, options: text}  (desktop host
//       only) sets the X server's keyboard layout with setxkbmap; answers
//       what setxkbmap printed
//   e2e_x_pointer {x: number, y: number, click: bool}  (desktop host only)
//       moves the pointer to that point of the screen, and clicks there
//   TAMBER_TEST_X_INPUT (environment, desktop host only): a file holding a
//       JSON list of steps, started as the program starts, so keys can be
//       typed while the window appears and its page loads; e2e_x_input_sent
//       reports it until e2e_x_input starts another run
//   e2e_add_packs {count: number}  adds `count` imported packs to the catalogue
//       at once, copies of the built-in packs with their own ids, names ("<n>
//       <name>", n of five digits), listings and artwork seeds, so a test or
//       benchmark has a large catalogue in a moment; their folders hold no
//       files. Sorted by name, the copies come in the built-in packs' order,
//       so the first screen of a large library shows the same mix of covers
//       as the built-in catalogue, not a dozen copies of one pack
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/app_entry.h"
#include "app/command_table.h"
#include "app/commands/apply_commands.h"
#include "catalogue/builtin_catalogue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "catalogue/pack_record.h"
#include "core/read_file.h"
#include "json/reader.h"
#include "json/record.h"
#include "host/headless/headless_app.h"
#include "install/apply_pack.h"
#include "platform/win_theme/win32_api_simulated.h"
#include "state/app_state.h"
#ifdef TAMBER_HAVE_DESKTOP
#include "host/desktop/desktop_app.h"
#include "x_input.h"
#endif

extern char** environ;

namespace {

// The standard output and error of a tool run with `arguments` (no shell).
std::string tool_output(std::vector<std::string> arguments) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  close(pipe_ends[0]);
  if (spawned != 0) return arguments[0] + " could not be started";
  int status = 0;
  waitpid(child, &status, 0);
  return output;
}

#ifdef TAMBER_HAVE_DESKTOP
}  // namespace

namespace tamber::e2e {

constexpr auto kXStepFields = json_fields<XStep>({
    json_field<&XStep::type>("type", Presence::Required),
    json_field<&XStep::text>("text", Presence::Default),
    json_field<&XStep::keys>("keys", Presence::Default),
    json_field<&XStep::interval_ms>("intervalMs", Presence::Default),
    json_field<&XStep::ms>("ms", Presence::Default),
    json_field<&XStep::x>("x", Presence::Default),
    json_field<&XStep::y>("y", Presence::Default),
    json_field<&XStep::clicks>("clicks", Presence::Default),
    json_field<&XStep::key>("key", Presence::Default),
});

const JsonRecord<XStep>& json_record(std::type_identity<XStep>) {
  static constexpr JsonRecord<XStep> record{"XStep", kXStepFields};
  return record;
}

constexpr auto kXInputReportFields = json_fields<XInputLog::Report>({
    json_field<&XInputLog::Report::started>("started", Presence::Required),
    json_field<&XInputLog::Report::done>("done", Presence::Required),
});

const JsonRecord<XInputLog::Report>& json_record(std::type_identity<XInputLog::Report>) {
  static constexpr JsonRecord<XInputLog::Report> record{"XInputReport", kXInputReportFields};
  return record;
}

}  // namespace tamber::e2e

namespace {

/// The latest run of scripted X input, whose log a page reads.
class XRuns {
 public:
  tamber::Result<void> start(std::vector<tamber::e2e::XStep> steps) {
    auto log = std::make_shared<tamber::e2e::XInputLog>();
    auto started = tamber::e2e::start_x_input(std::move(steps), log);
    if (!started) return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, started.error()));
    const std::lock_guard lock(mutex_);
    latest_ = std::move(log);
    return {};
  }

  tamber::e2e::XInputLog::Report latest_report() const {
    const std::lock_guard lock(mutex_);
    return latest_ ? latest_->report() : tamber::e2e::XInputLog::Report{};
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<tamber::e2e::XInputLog> latest_;
};
#else
class XRuns {};
#endif

// The program's table, with the calls of desktop_layer_contents counted.
tamber::CommandTable counted_table(const std::shared_ptr<std::atomic<std::uint64_t>>& contents_calls) {
  const tamber::CommandTable program = tamber::build_command_table();
  tamber::CommandTable table;
  for (const std::string& name : program.names()) {
    tamber::CommandSpec spec = *program.find(name);
    if (name == "desktop_layer_contents") {
      spec.run = [run = spec.run, contents_calls](tamber::CommandContext& context,
                                                  const tamber::CommandArguments& arguments) {
        ++*contents_calls;
        return run(context, arguments);
      };
    }
    table.add(std::move(spec));
  }
  return table;
}

constexpr std::string_view kCategories[] = {"minimal", "gaming", "developer", "sciFi", "cozy", "dark", "retro"};

tamber::Result<void> add_copied_packs(tamber::AppState& state, std::uint64_t count) {
  auto seeds = tamber::read_seed_file(tamber::builtin_catalogue_document());
  if (!seeds) return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, "The built-in catalogue did not read."));
  auto connection = state.db.lock();
  auto transaction = TRY(connection->begin());
  for (std::uint64_t i = 0; i < count; ++i) {
    const tamber::PackSeed& seed = seeds->packs[i % seeds->packs.size()];
    tamber::PackManifest manifest = seed.manifest;
    manifest.id = fmt::format("{}-copy-{}", seed.manifest.id, i);
    manifest.name = fmt::format("{:05} {}", i, seed.manifest.name);
    if (manifest.artwork) {
      manifest.artwork->seed = static_cast<std::uint32_t>(i + 1);
      manifest.artwork->angle = static_cast<float>((i * 7) % 360);
    }
    tamber::PackListing listing = seed.listing;
    listing.featured = false;
    listing.download_count = static_cast<std::uint32_t>((i * 7919) % 100000);
    listing.rating_average = static_cast<float>(i % 50) / 10.0f;
    listing.published_at = fmt::format("2025-{:02}-{:02}T10:00:00.000Z", i % 12 + 1, i % 28 + 1);
    listing.categories = {std::string(kCategories[i % 7]), std::string(kCategories[(i / 7) % 7])};
    TRY_VOID(tamber::upsert_pack(*connection, manifest, listing, tamber::PackOrigin::Imported,
                                 state.paths.imported / manifest.id, tamber::ValidationState::Valid));
  }
  return transaction.commit();
}

tamber::CommandTable table_with_test_commands([[maybe_unused]] const std::shared_ptr<XRuns>& x_runs) {
  auto contents_calls = std::make_shared<std::atomic<std::uint64_t>>(0);
  tamber::CommandTable table = counted_table(contents_calls);
  table.add(tamber::make_command(
      "e2e_x_window", tamber::UsesState::No,
      [](tamber::CommandContext&, std::string title) -> tamber::Result<std::string> {
        return tool_output({"xwininfo", "-name", title}) + tool_output({"xprop", "-name", title});
      },
      tamber::TextArg{"title"}));
#ifdef TAMBER_HAVE_DESKTOP
  table.add(tamber::make_command(
      "e2e_x_key", tamber::UsesState::No,
      [](tamber::CommandContext&, std::string key) -> tamber::Result<std::string> {
        auto pressed = tamber::e2e::press_x_key(key);
        if (!pressed) return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, pressed.error()));
        return *pressed;
      },
      tamber::TextArg{"key"}));
  table.add(tamber::make_command(
      "e2e_x_type", tamber::UsesState::No,
      [x_runs](tamber::CommandContext&, std::string text, std::uint64_t interval_ms) -> tamber::Result<void> {
        tamber::e2e::XStep typing;
        typing.type = "type";
        typing.text = std::move(text);
        typing.interval_ms = interval_ms;
        return x_runs->start({std::move(typing)});
      },
      tamber::TextArg{"text"}, tamber::Arg<std::uint64_t>{"intervalMs"}));
  table.add(tamber::make_command(
      "e2e_x_input", tamber::UsesState::No,
      [x_runs](tamber::CommandContext&, std::vector<tamber::e2e::XStep> steps) -> tamber::Result<void> {
        return x_runs->start(std::move(steps));
      },
      tamber::Arg<std::vector<tamber::e2e::XStep>>{"steps"}));
  table.add(tamber::make_command("e2e_x_input_sent", tamber::UsesState::No,
                                 [x_runs](tamber::CommandContext&) -> tamber::Result<tamber::e2e::XInputLog::Report> {
                                   return x_runs->latest_report();
                                 }));
  table.add(tamber::make_command(
      "e2e_x_layout", tamber::UsesState::No,
      [](tamber::CommandContext&, std::string layout, std::string variant,
         std::string options) -> tamber::Result<std::string> {
        // An empty -option first clears the options a layout had before.
        return tool_output({"setxkbmap", "-layout", layout, "-variant", variant, "-option", "", "-option", options});
      },
      tamber::TextArg{"layout"}, tamber::TextArg{"variant"}, tamber::TextArg{"options"}));
  table.add(tamber::make_command(
      "e2e_x_pointer", tamber::UsesState::No,
      [](tamber::CommandContext&, std::uint64_t x, std::uint64_t y, bool click) -> tamber::Result<void> {
        auto done = tamber::e2e::point_x(static_cast<int>(x), static_cast<int>(y), click);
        if (!done) return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, done.error()));
        return {};
      },
      tamber::Arg<std::uint64_t>{"x"}, tamber::Arg<std::uint64_t>{"y"}, tamber::BoolArg{"click"}));
#endif
  table.add(tamber::make_command("e2e_contents_calls", tamber::UsesState::No,
                                 [contents_calls](tamber::CommandContext&) -> tamber::Result<std::uint64_t> {
                                   return contents_calls->load();
                                 }));
  table.add(tamber::make_command(
      "e2e_emit", tamber::UsesState::No,
      [](tamber::CommandContext& context, std::string event, std::string payload) -> tamber::Result<void> {
        context.host().events.emit(event, payload);
        return {};
      },
      tamber::TextArg{"event"}, tamber::TextArg{"payload"}));
  table.add(tamber::make_command(
      "e2e_window", tamber::UsesState::No,
      [](tamber::CommandContext& context, std::string action, std::string label) -> tamber::Result<bool> {
        tamber::WindowHost& windows = context.host().windows;
        tamber::HostResult done;
        if (action == "create") {
          done = windows.create(tamber::WindowSpec{
              .label = label, .page = "index.html#/desktop-layer", .title = "Tamber Desktop Layer",
              .x = 0, .y = 0, .width = 800, .height = 600, .transparent = true, .decorations = false,
              .shadow = false, .always_below = true, .skip_taskbar = true, .focus_on_create = false,
              .resizable = false, .minimizable = false, .maximizable = false, .visible = true});
        } else if (action == "close") {
          done = windows.close(label);
        }
        if (!done) return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, done.error()));
        return windows.exists(label);
      },
      tamber::TextArg{"action"}, tamber::TextArg{"label"}));
  table.add(tamber::make_command(
      "e2e_install_until_killed", tamber::UsesState::Yes,
      [](tamber::CommandContext& context, std::string pack_id,
         std::uint64_t step) -> tamber::Result<tamber::InstallOutcome> {
        return tamber::apply_pack(context.state(), tamber::event_progress_sink(context.host().events), pack_id,
                                  [step](std::size_t done) {
                                    if (done == step) std::raise(SIGKILL);
                                  });
      },
      tamber::TextArg{"packId"}, tamber::Arg<std::uint64_t>{"step"}));
  table.add(tamber::make_command(
      "e2e_install_killed_at_write", tamber::UsesState::Yes,
      [](tamber::CommandContext& context, std::string pack_id,
         std::uint64_t write) -> tamber::Result<tamber::InstallOutcome> {
        auto* simulated = dynamic_cast<tamber::win32::SimulatedWin32*>(context.state().win32.get());
        if (simulated == nullptr) {
          return tamber::fail(tamber::new_app_error(tamber::ErrorCode::Internal, "The registry is not simulated."));
        }
        simulated->observe_calls([write, seen = std::uint64_t{0}](const tamber::win32::JournalEntry& call) mutable {
          if (call.call == tamber::win32::Win32Call::RegSetValue && call.result == tamber::win32::kErrorSuccess &&
              ++seen == write) {
            std::raise(SIGKILL);
          }
        });
        return tamber::apply_pack(context.state(), tamber::event_progress_sink(context.host().events), pack_id);
      },
      tamber::TextArg{"packId"}, tamber::Arg<std::uint64_t>{"write"}));
  table.add(tamber::make_command(
      "e2e_install_slowly", tamber::UsesState::Yes,
      [](tamber::CommandContext& context, std::string pack_id,
         std::uint64_t pause_ms) -> tamber::Result<tamber::InstallOutcome> {
        return tamber::apply_pack(
            context.state(), tamber::event_progress_sink(context.host().events), pack_id,
            [pause_ms](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms)); });
      },
      tamber::TextArg{"packId"}, tamber::Arg<std::uint64_t>{"pauseMs"}));
  table.add(tamber::make_command(
      "e2e_add_packs", tamber::UsesState::Yes,
      [](tamber::CommandContext& context, std::uint64_t count) -> tamber::Result<void> {
        return add_copied_packs(context.state(), count);
      },
      tamber::Arg<std::uint64_t>{"count"}));
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = tamber::read_command_line(argc, argv);
  if (!options) return options.error();
  auto x_runs = std::make_shared<XRuns>();
  const tamber::CommandTable table = table_with_test_commands(x_runs);
#ifdef TAMBER_HAVE_DESKTOP
  if (options->host == tamber::HostChoice::Desktop) {
    if (auto file = tamber::process_environment("TAMBER_TEST_X_INPUT"); file && !file->empty()) {
      auto text = tamber::read_whole_file(*file);
      auto steps = tamber::read_json_text<std::vector<tamber::e2e::XStep>>(text ? *text : std::string());
      if (!steps || !x_runs->start(std::move(*steps))) {
        std::fprintf(stderr, "the X input of %s could not be started\n", file->c_str());
        return 1;
      }
    }
    return tamber::run_desktop_application(*options, tamber::process_environment, table);
  }
#endif
  return tamber::run_headless_application(*options, tamber::process_environment, table);
}
