/*
 * Runs the install and uninstall commands, first over HTTP through the headless host and then
 * directly through the command fixture. In the HTTP tests a page stream reads server-sent events
 * on its own thread while the test posts commands. The server hands those to the queue, and
 * progress reports come back through the event hub. An answer carries the number of the last event
 * it emitted, so a test waits for the stream to reach that number before it looks at the reports.
 * Packs and extra commands have to be in place before the host is started.
 */
#include "app/commands/apply_commands.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/builtin_seeding.h"
#include "app/command_queue.h"
#include "catalogue/builtin_catalogue_document.h"
#include "host/headless/event_hub.h"
#include "host/headless/headless_server.h"
#include "install/apply_pack.h"
#include "json/value.h"
#include "support/command_fixture.h"
#include "support/installable_packs.h"

namespace tamber {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// One page's event stream over the headless host: the events it has been
// handed, in order, and the number of the last one.
class PageStream {
 public:
  PageStream(int port) : client_("127.0.0.1", port) {
    // Started in the constructor body, not the initialiser list: the thread uses the mutex, the
    // buffer and the flags, which are declared after it and would not yet exist.
    reader_ = std::thread([this] {
      client_.Get("/events?token=token", [this](const char* data, std::size_t length) {
        std::lock_guard lock(mutex_);
        buffer_.append(data, length);
        // A chunk from the network may hold several frames or only part of one. Each blank line
        // ends a frame, and the rest stays in the buffer: "a\n\nb" hands over "a" and keeps "b".
        for (std::size_t end; (end = buffer_.find("\n\n")) != std::string::npos;) {
          take_frame(buffer_.substr(0, end));
          buffer_.erase(0, end + 2);
        }
        changed_.notify_all();
        // Returning false ends the request, so the reader also stops by itself when data arrives
        // after the flag is set.
        return !stop_;
      });
    });
  }
  ~PageStream() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    // Closes the connection, which frees a reader waiting for data that may never come. It has to
    // happen before the join, or the join could wait forever.
    client_.stop();
    reader_.join();
  }

  /// Waits until `done` holds for the events so far; false after five seconds.
  bool wait_for(const std::function<bool(const std::vector<Json>&, std::uint64_t)>& done) {
    // The condition runs with the mutex held, so it must look at its arguments and not call
    // progress(), which would lock the same mutex again.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return done(progress_, sequence_); });
  }
  std::vector<Json> progress() {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  // The stream counts as open once the first sequence number has arrived. Tests wait for this
  // before posting, so that the stream is there to receive the first report.
  bool opened() {
    return wait_for([this](const auto&, std::uint64_t) { return greeted_; });
  }

 private:
  void take_frame(const std::string& frame) {
    const auto data = frame.find("\ndata: ");
    if (data == std::string::npos) return;
    const std::string name = frame.substr(frame.find("event: ") + 7, data - frame.find("event: ") - 7);
    const std::string payload = frame.substr(data + 7);
    if (name == "tamber://sequence") {
      // Only this event moves the number; a progress event does not. Waiting for a number
      // therefore means waiting until the host has said that it was reached.
      sequence_ = std::stoull(payload);
      greeted_ = true;
    } else if (name == "install://progress") {
      // A payload that does not parse is kept as null, so it still counts as a report and shows up
      // in the comparison.
      progress_.push_back(parse_json_value(payload).value_or(Json()));
    }
  }

  httplib::Client client_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string buffer_;
  std::vector<Json> progress_;
  std::uint64_t sequence_ = 0;
  bool greeted_ = false;
  bool stop_ = false;
};

std::vector<std::string> summaries(const std::vector<Json>& reports) {
  std::vector<std::string> out;
  for (const Json& report : reports) {
    const Json& title = report.at("operationTitle");
    // A null title becomes an empty optional, so a report outside a step gives a line without the
    // bracketed title.
    out.push_back(testing::progress_line(report.at("phase").get<std::string>(), report.at("current").get<int>(),
                                         report.at("total").get<int>(), report.at("message").get<std::string>(),
                                         title.is_null() ? std::nullopt : std::optional(title.get<std::string>())));
  }
  return out;
}

// The headless host over a test state, with the real command table plus any
// extra command a test adds.
class ApplyOverHeadlessHost : public testing::CommandTest {
 protected:
  // Called by each test and not from SetUp, so that packs can be stored and commands added to the
  // table first. Port 0 lets the system choose a free port, which callers then read from the
  // server.
  void start() {
    auto bound = HeadlessServer::bind(
        HeadlessConfig{0, "token", test_.paths().root, "default-src 'self'", AssetTable({}, "")}, commands_, events_);
    ASSERT_TRUE(bound) << debug_string(bound.error());
    server_ = std::move(*bound);
    commands_.open(&test_.state());
    serving_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    // Stopping makes run() return, and only then can the thread be joined. Both checks let a test
    // end properly when the host was not started; a thread destroyed while still joinable would
    // end the program.
    if (server_) server_->stop();
    if (serving_.joinable()) serving_.join();
  }
  httplib::Result post(const std::string& command, const std::string& body) {
    // A client for each call lets several threads post at once without sharing a connection. The
    // read timeout is long because an install answers only when it has finished.
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(30s);
    return client.Post("/ipc/" + command, {{"X-Tamber-Token", "token"}}, body, "application/json");
  }

  // Members are built in this order and destroyed in reverse: the services refer to the hub, the
  // queue uses the services, and the server uses the queue and the hub. Moving one would leave
  // another with a reference to something gone.
  EventHub events_;
  HostServices services_{events_, host_, host_, host_};
  CommandQueue commands_{table_, services_};
  std::unique_ptr<HeadlessServer> server_;
  std::thread serving_;
};

TEST_F(ApplyOverHeadlessHost, ThePageSeesEveryReportOfASimulatedInstallBeforeTheAnswer) {
  testing::store_aurora(test_.state());
  start();
  PageStream page(server_->port());
  ASSERT_TRUE(page.opened());

  const auto reply = post("install_apply", R"({"packId":"aurora"})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body;
  // The answer names the last event it emitted, which the stream has already handed over.
  const std::uint64_t emitted = std::stoull(reply->get_header_value("X-Tamber-Events"));
  // Three reports come before the first step, one for each of the three steps, and one at the end:
  // 3 + 3 + 1 = 7.
  EXPECT_EQ(emitted, 7u);
  // As the bridge does, the page takes the answer once its stream has reached that number.
  ASSERT_TRUE(page.wait_for([&](const auto&, std::uint64_t sequence) { return sequence >= emitted; }));
  EXPECT_EQ(summaries(page.progress()), testing::aurora_simulated_progress());
  // Parsing and dumping sorts the keys, so this text is alphabetical and not in the order sent.
  // The test that uses the fake host checks the raw order.
  EXPECT_EQ(
      page.progress().front().dump(),
      R"({"current":0,"message":"Checking the pack…","operationTitle":null,"packId":"aurora","phase":"validating","total":0})");
  const Json outcome = parse_json_value(reply->body).value_or(Json());
  EXPECT_EQ(outcome.at("message"), page.progress().back().at("message"));
  EXPECT_EQ(outcome.at("operations").size(), 3u);
}

TEST_F(ApplyOverHeadlessHost, AFailingStepEndsWithRollingBackThenFailed) {
  testing::store_aurora_failing_at_widget(test_.state());
  start();
  PageStream page(server_->port());
  ASSERT_TRUE(page.opened());

  const auto reply = post("install_apply", R"({"packId":"aurora"})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 400);
  const std::uint64_t emitted = std::stoull(reply->get_header_value("X-Tamber-Events"));
  ASSERT_TRUE(page.wait_for([&](const auto&, std::uint64_t sequence) { return sequence >= emitted; }));
  const std::string message(testing::kAuroraRolledBack);
  EXPECT_EQ(parse_json_value(reply->body).value_or(Json()),
            (Json{{"code", "installRolledBack"}, {"message", message}, {"hint", nullptr}}));
  const auto seen = summaries(page.progress());
  // Again 7, made up differently: three reports before the steps, two of the four steps announced,
  // then the rollback and the failure. Steps 3 and 4 are not reached.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[3], "applying 1/4 Applying 1 of 4: Set desktop wallpaper [Set desktop wallpaper]");
  EXPECT_EQ(seen[4], "applying 2/4 Applying 2 of 4: Show the Clock widget [Show the Clock widget]");
  EXPECT_EQ(seen[5], "rollingBack 0/0 Undoing the changes made so far…");
  EXPECT_EQ(seen[6], "failed 0/0 " + message);
}

// The page sees a step announced while the install still runs, not when it answers.
TEST_F(ApplyOverHeadlessHost, ReportsLeaveWhileTheInstallRuns) {
  testing::store_installable_pack(test_.state(), "aurora", "Aurora",
                                  {testing::widget_component(), testing::typography_component()});
  bool seen_while_running = false;
  // The command must be in the table before the host starts, but the stream needs the host's port.
  // The pointer bridges that gap and is set before the command is posted.
  PageStream* watching = nullptr;
  table_.add(make_command(
      "test_install_watched", UsesState::Yes,
      [&](CommandContext& context, std::string pack_id) -> Result<InstallOutcome> {
        return apply_pack(context.state(), event_progress_sink(context.host().events), pack_id, [&](std::size_t step) {
          if (step != 1) return;
          // Holds the install up at this step until the stream has shown an "applying" report. If
          // reports left only with the answer, the wait would run out after five seconds and give
          // false, well within the 30 seconds the post allows.
          seen_while_running = watching->wait_for([](const std::vector<Json>& reports, std::uint64_t) {
            return !reports.empty() && reports.back().at("phase") == "applying";
          });
        });
      },
      TextArg{"packId"}));
  start();
  PageStream page(server_->port());
  ASSERT_TRUE(page.opened());
  watching = &page;
  const auto reply = post("test_install_watched", R"({"packId":"aurora"})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body;
  EXPECT_TRUE(seen_while_running);
}

// A built-in pack draws its wallpaper from generated artwork: the install
// renders it, keeps the simulated copy, and the Installed page's question
// answers the applied pack afterwards.
TEST_F(ApplyOverHeadlessHost, ABuiltInPackWithGeneratedArtworkInstallsAndShowsAsApplied) {
  // Seeded directly on the state before the host starts, so the pack is already there for the
  // first command.
  seed_builtin_catalog(test_.state(), builtin_catalogue_document());
  start();
  const auto empty = post("installed_state", "{}");
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->status, 200) << empty->body;
  EXPECT_TRUE(parse_json_value(empty->body).value_or(Json()).at("pack").is_null());

  const auto reply = post("install_apply", R"({"packId":"orbital-night"})");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200) << reply->body;
  const Json outcome = parse_json_value(reply->body).value_or(Json());
  EXPECT_EQ(outcome.at("phase"), "completed");
  EXPECT_EQ(outcome.at("operations").at(0).at("message"),
            "Simulated. The wallpaper image was prepared but your desktop was not changed.");
  // The simulated install writes its picture to the sandbox folder, so the file proves that the
  // artwork was rendered without the desktop being touched.
  EXPECT_TRUE(std::filesystem::is_regular_file(test_.paths().sandbox / "wallpaper" / "current.bmp"));

  const auto installed = post("installed_state", "{}");
  ASSERT_TRUE(installed);
  ASSERT_EQ(installed->status, 200) << installed->body;
  const Json answer = parse_json_value(installed->body).value_or(Json());
  EXPECT_EQ(answer.at("pack").at("id"), "orbital-night");
  EXPECT_EQ(answer.at("snapshot").at("id"), outcome.at("snapshotId"));
  EXPECT_EQ(answer.at("sandboxed"), true);
  // Holds because every operation of this install is shown as one component of the applied pack.
  EXPECT_EQ(answer.at("components").size(), outcome.at("operations").size());
  ASSERT_EQ(answer.at("history").size(), 1u);
  EXPECT_EQ(answer.at("history").at(0).at("result"), "completed");
  EXPECT_EQ(answer.at("history").at(0).at("message"), outcome.at("message"));
}

// Pages send calls over many connections at once while an install reports to
// an open stream. Each connection works on a pack of its own, so every answer
// it gets is known: a change one call makes shows in the next call's answer.
TEST_F(ApplyOverHeadlessHost, CallsFromManyConnectionsAtOnceEachSeeTheirOwnChanges) {
  constexpr int kPages = 4;
  constexpr int kRounds = 6;
  for (int page = 0; page < kPages; ++page) {
    const std::string id = "burst-" + std::to_string(page);
    testing::store_installable_pack(test_.state(), id, "Burst " + std::to_string(page), {testing::widget_component()});
  }
  testing::store_installable_pack(test_.state(), "aurora", "Aurora", {testing::widget_component()});
  start();
  PageStream stream(server_->port());
  ASSERT_TRUE(stream.opened());

  std::mutex mutex;
  std::vector<std::string> failures;
  // Collects failures under a lock, so each thread carries on after a mismatch and the main thread
  // reports them all together at the end.
  const auto expect = [&](bool holds, std::string what) {
    if (holds) return;
    std::lock_guard lock(mutex);
    failures.push_back(std::move(what));
  };
  const auto json_of = [](const httplib::Result& reply) {
    return reply ? parse_json_value(reply->body).value_or(Json()) : Json();
  };
  std::vector<std::thread> pages;
  for (int page = 0; page < kPages; ++page) {
    // The page number is captured by value, since the loop variable changes while the threads run.
    // The rest is captured by reference, which holds because all threads are joined before the
    // test ends.
    pages.emplace_back([&, page] {
      const std::string id = "burst-" + std::to_string(page);
      const std::string pack = R"({"packId":")" + id + R"("})";
      for (int round = 0; round < kRounds; ++round) {
        // The packs start out as no favourite and each round toggles once, so even rounds must
        // answer true and odd rounds false. After six rounds the pack is no favourite again.
        const bool favourite = round % 2 == 0;
        const auto toggled = post("catalog_toggle_favorite", pack);
        expect(toggled && toggled->status == 200 && json_of(toggled) == favourite,
               id + " toggle " + std::to_string(round));
        const Json found = json_of(post("catalog_search", R"({"query":{}})"));
        const auto mine =
            std::ranges::find_if(found, [&](const Json& summary) { return summary.value("id", "") == id; });
        // The fallback is the opposite of what is expected, so an answer without the field fails
        // instead of passing by chance.
        expect(mine != found.end() && mine->value("favorite", !favourite) == favourite,
               id + " search after toggle " + std::to_string(round));
        const Json detail = json_of(post("catalog_pack", pack));
        expect(detail.is_object() && detail.at("summary").value("favorite", !favourite) == favourite,
               id + " detail after toggle " + std::to_string(round));
      }
      const auto deleted = post("pack_delete", pack);
      expect(deleted && deleted->status == 200, id + " delete: " + (deleted ? deleted->body : "no answer"));
      const auto gone = post("catalog_pack", pack);
      expect(gone && gone->status == 400 && json_of(gone).value("code", "") == "notFound", id + " still there");
      const Json favourites = json_of(post("catalog_search", R"({"query":{"onlyFavorites":true}})"));
      // Looks only for this page's own id, since packs of the other pages may rightly be
      // favourites at that moment.
      for (const Json& summary : favourites) expect(summary.value("id", "") != id, id + " still a favourite");
    });
  }
  // Installs from the main thread while the pages are still sending, so their calls and the
  // progress events are interleaved.
  for (int round = 0; round < kRounds; ++round) {
    const auto applied = post("install_apply", R"({"packId":"aurora"})");
    expect(applied && applied->status == 200, "install " + std::to_string(round));
  }
  for (auto& page : pages) page.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  const Json left = json_of(post("catalog_search", R"({"query":{}})"));
  ASSERT_TRUE(left.is_array());
  // Each of the four pages deleted its own pack, which leaves only "aurora".
  EXPECT_EQ(left.size(), 1u);
  // Each install of the one-component pack gives 5 reports, so six rounds make 30. The test waits
  // because the last of them may reach the stream after the answer.
  ASSERT_TRUE(stream.wait_for([&](const std::vector<Json>& reports, std::uint64_t) {
    return reports.size() == static_cast<std::size_t>(kRounds) * 5;
  }));
}

// Calls the commands through the fixture without a server, so events and closed windows can be
// read straight from the fake host.
class ApplyCommands : public testing::CommandTest {};

TEST_F(ApplyCommands, InstallApplySendsEachReportAsAnEvent) {
  testing::store_installable_pack(test_.state(), "aurora", "Aurora", {testing::widget_component()});
  const Json outcome = answer("install_apply", Json{{"packId", "aurora"}});
  EXPECT_EQ(outcome.at("phase"), "completed");
  const auto events = host_.events();
  ASSERT_EQ(events.size(), 5u);
  for (const auto& event : events) EXPECT_EQ(event.name, "install://progress");
  // Index 3 is the only step, after the three opening reports; the fifth report closes the
  // install. Comparing the raw text pins the order of the keys as well.
  EXPECT_EQ(events[3].payload,
            R"({"packId":"aurora","phase":"applying","current":1,"total":1,)"
            R"("message":"Applying 1 of 1: Show the Clock widget","operationTitle":"Show the Clock widget"})");
  // An empty object lacks packId, so the call is refused before anything is installed.
  EXPECT_EQ(call("install_apply", Json::object()).outcome, CommandReply::Outcome::Rejected);
}

TEST_F(ApplyCommands, UninstallPutsBackTheSetupFromBeforeAndClosesTheLayer) {
  testing::store_installable_pack(test_.state(), "aurora", "Aurora", {testing::widget_component()});
  // Taken before the install, so that the comparison after the uninstall covers everything the
  // install changed in these documents.
  const auto documents_before = testing::app_documents(test_.state());
  const CommandReply refused = call("install_uninstall", Json{{"packId", "aurora"}});
  EXPECT_EQ(refused.outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(parse_json_value(refused.json).value_or(Json()),
            (Json{{"code", "notFound"},
                  {"message", "This pack has no snapshot, so Tamber cannot safely undo it."},
                  {"hint", "You can restore an earlier snapshot from the Installed page."}}));

  const Json outcome = answer("install_apply", Json{{"packId", "aurora"}});
  // Stands in for an open desktop layer, which gives the uninstall a window to close.
  host_.add_window("desktop-layer");
  const Json restored = answer("install_uninstall", Json{{"packId", "aurora"}});
  // The uninstall goes back to the very snapshot the install took, so both answers must name the
  // same id.
  EXPECT_EQ(restored.at("snapshotId"), outcome.at("snapshotId"));
  EXPECT_EQ(restored.at("status"), "restored");
  EXPECT_EQ(restored.at("message"), "Your setup from before \"Aurora\" has been restored.");
  EXPECT_EQ(testing::app_documents(test_.state()), documents_before);
  EXPECT_EQ(host_.closed_windows(), std::vector<std::string>{"desktop-layer"});
  // Nothing is applied any more.
  EXPECT_EQ(call("install_uninstall", Json{{"packId", "aurora"}}).outcome, CommandReply::Outcome::Rejected);
}

}  // namespace
}  // namespace tamber
