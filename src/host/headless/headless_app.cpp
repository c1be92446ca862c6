/*
 * Wires the host together and keeps it running until a stop signal. Start-up order matters: signal
 * mask, token, host services, command queue, context, setup, then the server, with the queue
 * opened on the application state only once the port is bound. The calling thread then serves,
 * while a second one waits for the signal and ends run(). The queue's services and the server
 * share one event hub, which is how events from commands reach pages.
 */
#include "host/headless/headless_app.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

#include "app/command_queue.h"
#include "app/invoke_key.h"
#include "host/headless/event_hub.h"
#include "host/headless/headless_server.h"
#include "host/headless/headless_services.h"
#include "host/recording_shell_opener.h"
#include "host/scripted_dialogs.h"

namespace tamber {
namespace {

// A variable set to nothing counts as unset, so an empty TAMBER_TOKEN leads to a generated key.
std::optional<std::string> non_empty(const EnvironmentReader& environment, const char* name) {
  auto value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

int run_headless_application(const LaunchOptions& options, const EnvironmentReader& environment,
                             const CommandTable& table) {
  // Stop requests are taken by one thread with sigwait, so they must be blocked
  // before any other thread exists and inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a page that went away must not end the process

  std::string token;
  if (auto fixed = non_empty(environment, "TAMBER_TOKEN")) {
    token = std::move(*fixed);
  } else {
    auto key = new_invoke_key(system_random_source());
    if (!key) stop_on_fatal_start_failure(key.error().message);
    token = std::move(*key);
  }

  ScriptedDialogService dialogs(dialog_script_from_environment());
  RecordingShellOpener shell;
  VirtualWindows windows;
  EventHub events;

  CommandQueue commands(table, HostServices{events, dialogs, shell, windows});

  auto context = build_app_context_on_config_thread(built_in_asset_table());
  if (!context) stop_on_fatal_start_failure(context.error().message);

  auto setup = setup_application(environment);
  if (!setup) stop_on_fatal_start_failure(setup.error());

  auto server = HeadlessServer::bind(
      HeadlessConfig{options.port, token, setup->paths.root, context->security.content_security_policy,
                     context->assets},
      commands, events);
  if (!server) stop_on_fatal_start_failure(server.error().message);

  commands.open(setup->state.get());

  std::thread stopper([&stop_signals, server = server->get()] {
    int received = 0;
    sigwait(&stop_signals, &received);
    server->stop();
  });
  stopper.detach();

  std::printf("Tamber headless at %s\n", (*server)->page_address().c_str());
  // Stdout to a pipe is block-buffered, so without the flush a program waiting for the address
  // could see nothing while run() blocks.
  std::fflush(stdout);
  const bool served = (*server)->run();
  // The server goes first: its destructor removes the hub's listener, so events emitted during the
  // final stop no longer post to its loop.
  server->reset();
  finish_normal_stop(commands, *setup->state);
  return served ? 0 : 1;
}

}  // namespace tamber
