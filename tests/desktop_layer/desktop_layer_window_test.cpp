/*
 * Checks how the desktop layer window is reported, shown and hidden, against a fake window host
 * instead of a real desktop. Each test passes the host, the widget and overlay counts and, where
 * needed, a logger and screen size, then compares the returned status or error with what the host
 * recorded. The host and logger keep their state through a test, so later steps depend on the
 * windows, armed failures and log entries left by earlier ones.
 */
#include "desktop_layer/desktop_layer_window.h"

#include <gtest/gtest.h>

#include "json/writer.h"
#include "logging/app_logger.h"
#include "support/fake_host.h"
#include "support/test_state.h"

namespace tamber {
namespace {

using testing::TestState;

constexpr std::string_view kNothingToShow =
    "There is nothing to show yet \u2014 apply a pack with widgets or overlays first.";

// Keeps only the desktop layer's entries among the 50 that recent() is asked for, in the order it
// gives them, so entries of other scopes cannot upset the exact comparisons below.
std::vector<std::string> messages(AppLogger& logger) {
  std::vector<std::string> out;
  for (const LogEntry& entry : logger.recent(50)) {
    if (entry.scope == LogScope::DesktopLayer) out.push_back(entry.message);
  }
  return out;
}

std::string status_json(const DesktopLayerStatus& status) {
  std::string out;
  JsonWriter writer(out);
  JsonCodec<DesktopLayerStatus>::write(writer, status);
  return out;
}

TEST(DesktopLayerWindow, StatusNoticesFollowTheDocumentAndTheWindow) {
  struct Case {
    const char* name;
    DesktopLayerCounts counts;
    bool open;
    std::string_view notice;
  };
  // Counts are widgets, then overlays. Zero counts decide the notice even with a window open,
  // while {0, 2} still gets the "Widgets are ready" notice because overlays alone are enough to
  // show.
  const Case cases[] = {
      {"empty", {0, 0}, false, "No pack has added widgets or overlays yet."},
      {"empty with a window", {0, 0}, true, "No pack has added widgets or overlays yet."},
      {"overlays only", {0, 2}, false, "Widgets are ready. Show the desktop layer to place them on your desktop."},
      {"showing", {3, 1}, true, "The desktop layer is showing on your desktop. Close it any time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    if (c.open) host.add_window("desktop-layer");
    const DesktopLayerStatus status = build_desktop_layer_status(host, c.counts);
    EXPECT_EQ(status.visible, c.open);
    EXPECT_EQ(status.notice, c.notice);
  }
  FakeHost host;
  // Comparing the whole text pins the field order and the empty list as well as the values; {}
  // stands for zero widgets and zero overlays.
  EXPECT_EQ(status_json(build_desktop_layer_status(host, {})),
            R"({"visible":false,"widgetCount":0,"overlayCount":0,"unsupportedWidgets":[],"available":true,)"
            R"("notice":"No pack has added widgets or overlays yet."})");
}

TEST(DesktopLayerWindow, ShowingNothingIsRefusedEvenWithTheWindowOpen) {
  TestState state;
  FakeHost host;
  auto refused = show_desktop_layer(host, state.state().logger, {}, {1920, 1080});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::Conflict);
  EXPECT_EQ(refused.error().message, kNothingToShow);
  EXPECT_TRUE(host.created_windows().empty());

  // With the window already open, the refusal must still come, and it must leave that window
  // unclosed and log nothing.
  host.add_window("desktop-layer");
  auto still = show_desktop_layer(host, state.state().logger, {}, {1920, 1080});
  ASSERT_FALSE(still);
  EXPECT_EQ(still.error().message, kNothingToShow);
  EXPECT_TRUE(host.closed_windows().empty());
  EXPECT_TRUE(messages(state.state().logger).empty());
}

TEST(DesktopLayerWindow, ShowsOnceCoveringTheScreenThenHides) {
  TestState state;
  FakeHost host;
  AppLogger& logger = state.state().logger;
  auto shown = show_desktop_layer(host, logger, {2, 1}, {2560, 1440});
  ASSERT_TRUE(shown) << shown.error().message;
  EXPECT_TRUE(shown->visible);
  EXPECT_EQ(shown->notice, "The desktop layer is showing on your desktop. Close it any time.");
  // ASSERT stops the test here if nothing was created, since reading element 0 of an empty list
  // would be undefined.
  ASSERT_EQ(host.created_windows().size(), 1u);
  const WindowSpec spec = host.created_windows()[0];
  EXPECT_EQ(spec, desktop_layer_window_spec({2560, 1440}));
  // The literal values catch a mistake inside desktop_layer_window_spec itself, which the
  // comparison with its own result would miss.
  EXPECT_EQ(spec.label, "desktop-layer");
  EXPECT_EQ(spec.page, "index.html#/desktop-layer");
  EXPECT_EQ(spec.title, "Tamber Desktop Layer");
  EXPECT_EQ((std::array{spec.x, spec.y, spec.width, spec.height}), (std::array{0, 0, 2560, 1440}));
  EXPECT_TRUE(spec.transparent && spec.always_below && spec.skip_taskbar && spec.visible);
  EXPECT_FALSE(spec.decorations || spec.shadow || spec.focus_on_create || spec.resizable || spec.minimizable ||
               spec.maximizable);
  ASSERT_EQ(host.mouse_input_changes().size(), 1u);
  EXPECT_EQ(host.mouse_input_changes()[0].second, MouseInput::Received);

  // A second show succeeds but reuses the window: the created count stays 1, and the log checked
  // at the end holds a single "shown" entry.
  auto again = show_desktop_layer(host, logger, {2, 1}, {2560, 1440});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->visible);
  EXPECT_EQ(host.created_windows().size(), 1u);

  auto hidden = hide_desktop_layer(host, logger, {2, 1});
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->visible);
  EXPECT_EQ(host.closed_windows(), std::vector<std::string>{"desktop-layer"});
  // Hiding with no window left is still a success and logs again, hence the two "hidden" entries.
  auto hidden_again = hide_desktop_layer(host, logger, {2, 1});
  ASSERT_TRUE(hidden_again);
  EXPECT_EQ(messages(logger), (std::vector<std::string>{"Desktop layer shown with 2 widget(s) and 1 overlay(s).",
                                                       "Desktop layer hidden.", "Desktop layer hidden."}));
}

TEST(DesktopLayerWindow, ToolkitFailuresBecomeInternalErrors) {
  TestState state;
  FakeHost host;
  AppLogger& logger = state.state().logger;
  // The host's own text ends up in log_detail, while the message stays fixed.
  host.fail_next_create("no RGBA visual");
  auto not_created = show_desktop_layer(host, logger, {1, 0}, {800, 600});
  ASSERT_FALSE(not_created);
  EXPECT_EQ(not_created.error().code, ErrorCode::Internal);
  EXPECT_EQ(not_created.error().message, "The desktop layer window could not be created.");
  EXPECT_EQ(not_created.error().hint, "Your graphics driver may not support transparent windows.");
  EXPECT_EQ(not_created.error().log_detail, "no RGBA visual");

  // The failed create left no window, so one is added by hand for the close to fail on.
  host.add_window("desktop-layer");
  host.fail_next_close("window busy");
  auto not_closed = hide_desktop_layer(host, logger, {1, 0});
  ASSERT_FALSE(not_closed);
  EXPECT_EQ(not_closed.error().code, ErrorCode::Internal);
  EXPECT_EQ(not_closed.error().message, "The desktop layer window could not be closed.");
  EXPECT_EQ(not_closed.error().log_detail, "window busy");
  EXPECT_TRUE(messages(logger).empty());

  // The hide used up the earlier armed failure, so it is armed again. The first close below meets
  // it and the second does not, after which no window may be found.
  host.fail_next_close("window busy");
  close_desktop_layer_window(host);  // dropped without a trace
  close_desktop_layer_window(host);
  EXPECT_FALSE(find_desktop_layer_window(host));
}

}  // namespace
}  // namespace tamber
