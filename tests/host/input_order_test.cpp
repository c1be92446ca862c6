#include "host/input_order.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace tamber {
namespace {

/// The window's side alone: each event passes or is held, what reached the
/// page, and the questions asked of it.
struct Window {
  std::vector<std::uint64_t> asked;
  InputOrder order{[this](std::uint64_t ticket) { asked.push_back(ticket); }};
  std::string page;

  void make(InputKind kind, char name) {
    if (order.may_pass(kind)) {
      page += name;
    } else {
      order.hold(kind, [this, name] { page += name; });
    }
  }
  void answer(std::string_view taken) { order.answered(asked.back(), taken); }
};

// Keys are lower case, buttons upper case, moves and scrolls digits.
struct RuleCase {
  const char* name;
  const char* made;     // what the user did, in order
  const char* answers;  // the page's answers, one per question, in order
  const char* page;     // what reached the page in the end
  std::size_t asked;    // how many questions were asked
};

constexpr RuleCase kRules[] = {
    {"keys pass one after another", "abc", "", "abc", 0},
    {"buttons pass one after another", "ABC", "", "ABC", 0},
    {"a move passes while keys are in flight", "a1b", "", "a1b", 0},
    {"a click after keys waits for two same answers", "abC", "55", "abC", 2},
    {"the first answer alone never lets a click go", "abC", "5", "ab", 2},
    {"a change between answers means the page was still busy", "abC", "566", "abC", 3},
    {"keys after a click wait until the click is taken", "Ab", "77", "Ab", 2},
    {"what follows a held click waits behind it, in order", "aB1cD", "445566", "aB1cD", 6},
    {"moves wait behind held input", "aB12", "", "a", 1},
    {"moves pass again once nothing waits", "aB1", "33", "aB1", 2},
    {"after the wait, a click is no longer held for old keys", "aB", "22", "aB", 2},
    {"a click the page never takes (a scroll bar) holds the keys after it for two answers only", "Ab", "00", "Ab",
     2},
};

TEST(InputOrder, RulesOfWhatPassesAndWhatWaits) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    Window window;
    const std::string answers = c.answers;
    std::size_t next_answer = 0;
    for (const char made : std::string(c.made)) {
      const InputKind kind = std::islower(made) ? InputKind::Key
                             : std::isupper(made) ? InputKind::Button
                                                  : InputKind::Free;
      window.make(kind, made);
    }
    while (window.order.asking() && next_answer < answers.size()) {
      window.answer(std::string(1, answers[next_answer++]));
    }
    EXPECT_EQ(window.page, c.page);
    EXPECT_EQ(window.asked.size(), c.asked);
  }
}

TEST(InputOrder, AnAnswerToAnEarlierQuestionSaysNothing) {
  Window window;
  window.make(InputKind::Key, 'a');
  window.make(InputKind::Button, 'B');
  const std::uint64_t first = window.asked.back();
  window.answer("1");
  window.order.answered(first, "1");  // late, to the first question
  EXPECT_EQ(window.page, "a");
  window.answer("1");
  EXPECT_EQ(window.page, "aB");
}

TEST(InputOrder, WhenThePageIsGoneWhatIsHeldGoesOnInOrderAndLateAnswersAreIgnored) {
  Window window;
  window.make(InputKind::Key, 'a');
  window.make(InputKind::Button, 'B');
  window.make(InputKind::Key, 'c');
  window.make(InputKind::Free, '1');
  const std::uint64_t pending = window.asked.back();
  window.order.forget_page();
  // Nothing was known to be in flight, so the click went; the key after it waits for the click.
  EXPECT_EQ(window.page, "aB");
  window.order.answered(pending, "0");
  window.order.answered(pending, "0");
  EXPECT_EQ(window.page, "aB");
  window.answer("9");
  window.answer("9");
  EXPECT_EQ(window.page, "aBc1");
  EXPECT_FALSE(window.order.holding());
  EXPECT_FALSE(window.order.asking());
}

// --- the window, WebKit's two queues and the page, run together ----------------
//
// WebKit sends a queue's next event to the page only once the page has said it
// is done with the one before; everything between the window and the page goes
// by one ordered channel each way. Schedules are drawn at random (the same
// seeds every run): what the user does, what each side gets to next, which
// keys an input method takes (they never reach WebKit) and which key presses
// WebKit puts a made-up composition event ahead of. Whatever the schedule, the
// keys and buttons the user made reach the page in the order made, each once.

struct Event {
  int id;  // the order made; -1 for an event WebKit made up
  InputKind kind;
};

struct ToPage {
  std::variant<Event, std::uint64_t> what;  // an event, or a question
};
struct ToWindow {
  std::variant<InputKind, std::pair<std::uint64_t, int>> what;  // done with a queue's event, or an answer
};

class Simulation {
 public:
  explicit Simulation(unsigned seed) : random_(seed) {}

  void run(int events) {
    int made = 0;
    for (;;) {
      std::vector<int> choices;
      if (made < events) choices.push_back(0);
      if (!to_page_.empty()) choices.push_back(1);
      if (!to_window_.empty()) choices.push_back(2);
      if (choices.empty()) break;
      switch (choices[random_() % choices.size()]) {
        case 0:
          make(made++);
          break;
        case 1:
          page_step();
          break;
        case 2:
          window_step();
          break;
      }
    }
  }

  std::vector<int> reached;  // ids of the user's events, in the order the page got them
  bool held_at_end() const { return order_.holding() || order_.asking(); }

 private:
  void make(int id) {
    const unsigned draw = random_() % 10;
    Event event{id, draw < 5 ? InputKind::Key : draw < 8 ? InputKind::Button : InputKind::Free};
    if (order_.may_pass(event.kind)) {
      hand_to_webkit(event);
    } else {
      order_.hold(event.kind, [this, event] { hand_to_webkit(event); });
    }
  }

  void hand_to_webkit(const Event& event) {
    if (event.kind == InputKind::Key) {
      const unsigned draw = random_() % 8;
      if (draw == 0) return;  // an input method took it
      if (draw == 1) enqueue(keys_, Event{-1, InputKind::Key});  // composition, ahead of the key
    }
    enqueue(event.kind == InputKind::Key ? keys_ : pointer_, event);
  }

  void enqueue(std::deque<Event>& queue, const Event& event) {
    queue.push_back(event);
    if (queue.size() == 1) to_page_.push_back({event});
  }

  void page_step() {
    const ToPage next = to_page_.front();
    to_page_.pop_front();
    if (const auto* event = std::get_if<Event>(&next.what)) {
      ++taken_;
      if (event->id >= 0 && event->kind != InputKind::Free) reached.push_back(event->id);
      to_window_.push_back({event->kind == InputKind::Key ? InputKind::Key : InputKind::Button});
    } else {
      to_window_.push_back({std::pair{std::get<std::uint64_t>(next.what), taken_}});
    }
  }

  void window_step() {
    const ToWindow next = to_window_.front();
    to_window_.pop_front();
    if (const auto* queue = std::get_if<InputKind>(&next.what)) {
      std::deque<Event>& done = *queue == InputKind::Key ? keys_ : pointer_;
      done.pop_front();
      if (!done.empty()) to_page_.push_back({done.front()});
    } else {
      const auto [ticket, taken] = std::get<std::pair<std::uint64_t, int>>(next.what);
      order_.answered(ticket, std::to_string(taken));
    }
  }

  std::mt19937 random_;
  InputOrder order_{[this](std::uint64_t ticket) { to_page_.push_back({ticket}); }};
  std::deque<Event> keys_, pointer_;
  std::deque<ToPage> to_page_;
  std::deque<ToWindow> to_window_;
  int taken_ = 0;
};

TEST(InputOrder, KeysAndButtonsReachThePageInTheOrderMadeEachOnceWhateverTheSchedule) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Simulation simulation(seed);
    simulation.run(60);
    EXPECT_FALSE(simulation.held_at_end());
    // Keys an input method took never reach the page; the rest come in order, once.
    for (std::size_t i = 1; i < simulation.reached.size(); ++i) {
      ASSERT_LT(simulation.reached[i - 1], simulation.reached[i]);
    }
  }
}

}  // namespace
}  // namespace tamber
