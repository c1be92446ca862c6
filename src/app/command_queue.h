// The one command worker: every call is dispatched on one thread, one at a
// time, in the order the host handed it over, so commands never run on the
// host's event-loop thread and never overlap. Calls handed over before start-up
// setup has finished wait until the queue is opened.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app/command.h"
#include "app/command_table.h"

namespace tamber {

class CommandQueue {
 public:
  /// Called once with the call's reply, on the worker thread.
  using Responder = std::function<void(CommandReply)>;

  CommandQueue(const CommandTable& table, HostServices host);
  /// Closes the queue.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void submit(CommandCall call, Responder respond);
  /// Submits and blocks the calling thread until the reply is there.
  CommandReply call(CommandCall call);

  /// Setup has finished: dispatch from now on, handing commands `state`.
  void open(AppState* state);
  /// The texts large answers are written into. A host that sends an answer
  /// after the command has returned gives its text back here once it is sent,
  /// so the next large answer reuses that memory (core/answer_texts.h).
  AnswerTexts& answer_texts() { return answer_texts_; }

  /// Lets the running command finish, answers every call still waiting with a
  /// refusal and joins the worker; later calls are refused. Call it from one
  /// thread only; a second call does nothing.
  void close();

 private:
  struct Pending {
    CommandCall call;
    Responder respond;
  };
  void run();

  const CommandTable& table_;
  HostServices host_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> pending_;
  AppState* state_ = nullptr;
  bool opened_ = false;
  bool stopping_ = false;
  AnswerTexts answer_texts_;
  std::thread worker_;
};

/// The refusal of a call that the program is closing before it could run.
inline constexpr std::string_view kClosingRefusal = "Tamber is closing.";

}  // namespace tamber
