/*
 * Drives the commands that describe, show and hide the desktop layer, and checks their answers
 * against the simulated host's windows and the log. The content comes from a stored document, but
 * visibility does not, so the document can be emptied under an open window. Most tests therefore
 * save a document, send a command, then look at what the host created or closed. The last one
 * reaches the layer through a snapshot restore instead.
 */
#include "app/commands/desktop_layer_commands.h"

#include <gtest/gtest.h>

#include "install/app_state_documents.h"
#include "json/value.h"
#include "snapshots/snapshot_store.h"
#include "support/command_fixture.h"
#include "support/snapshot_fixtures.h"

namespace tamber {
namespace {

using Json = nlohmann::json;

constexpr const char* kNothingToShow = "There is nothing to show yet \u2014 apply a pack with widgets or overlays first.";

class DesktopLayerCommands : public testing::CommandTest {
 protected:
  AppState& state() { return test_.state(); }

  // Each call replaces the stored document, so stored_layer(0, 0) empties what an earlier call
  // saved. Ids count from zero: stored_layer(2, 1) holds widget-0, widget-1 and overlay-0. The
  // returned copy lets a test compare answers with what was saved.
  DesktopLayerState stored_layer(std::size_t widgets, std::size_t overlays) {
    DesktopLayerState layer;
    for (std::size_t i = 0; i < widgets; ++i) {
      ActiveWidget widget{"widget-" + std::to_string(i), "Show a widget", WidgetConfig{}};
      widget.config.appearance.accent = "#ffffff";
      layer.widgets.push_back(widget);
    }
    for (std::size_t i = 0; i < overlays; ++i) {
      layer.overlays.push_back(ActiveOverlay{"overlay-" + std::to_string(i), "Show an overlay",
                                             OverlayConfig{OverlayKind::Scanlines, "#00ffcc", 0.5f, 1, 0.25f}});
    }
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this helper
    // must return the layer.
    EXPECT_TRUE(save_desktop_layer_state(state(), layer).has_value());
    return layer;
  }

  // Builds the whole expected answer, so an extra or absent key fails too. Objects compare by
  // value here, which means key order is not checked.
  Json status(bool visible, int widgets, int overlays, const char* notice) {
    return Json{{"visible", visible},           {"widgetCount", widgets},
                {"overlayCount", overlays},     {"unsupportedWidgets", Json::array()},
                {"available", true},            {"notice", notice}};
  }

  // Keeps only this scope, so entries logged by other parts do not disturb the exact comparisons.
  // The expected lists read oldest first.
  std::vector<std::string> layer_log() {
    std::vector<std::string> out;
    for (const LogEntry& entry : state().logger.recent(100)) {
      if (entry.scope == LogScope::DesktopLayer) out.push_back(entry.message);
    }
    return out;
  }

  // The `hint` key must be present even when there is no hint, in which case it is null. The raw
  // reply is printed on failure, since unparsable text is compared as null.
  void expect_refused(const CommandReply& reply, const char* code, const char* message, const Json& hint = nullptr) {
    EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected);
    EXPECT_EQ(parse_json_value(reply.json).value_or(Json()),
              (Json{{"code", code}, {"message", message}, {"hint", hint}}))
        << reply.json;
  }
};

TEST_F(DesktopLayerCommands, AnEmptyDocumentIsDescribedAndCannotBeShown) {
  const CommandReply reply = call("desktop_layer_status");
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved);
  // Compared as text, unlike the later checks through `status`, so this also fixes the order of
  // the keys.
  EXPECT_EQ(reply.json, R"({"visible":false,"widgetCount":0,"overlayCount":0,"unsupportedWidgets":[],)"
                        R"("available":true,"notice":"No pack has added widgets or overlays yet."})");
  EXPECT_EQ(call("desktop_layer_contents").json, R"({"packId":null,"widgets":[],"overlays":[]})");

  expect_refused(call("desktop_layer_set_visible", {{"visible", true}}), "conflict", kNothingToShow);
  // The refusal comes before any effect: no window was made and no line was logged.
  EXPECT_TRUE(host_.created_windows().empty());
  EXPECT_TRUE(layer_log().empty());
  // A damaged document reads as the empty one.
  testing::store_document(state(), "desktopLayer", R"({"widgets":[)");
  EXPECT_EQ(answer("desktop_layer_status"), status(false, 0, 0, "No pack has added widgets or overlays yet."));
  EXPECT_EQ(answer("desktop_layer_contents"), (Json{{"packId", nullptr}, {"widgets", Json::array()},
                                                    {"overlays", Json::array()}}));
}

TEST_F(DesktopLayerCommands, ShowsTheStoredDocumentOnceOverTheScreenAndHidesIt) {
  const DesktopLayerState layer = stored_layer(2, 1);
  // No screen is given to the host in this test, so the window must take this size from the
  // simulated Windows metrics.
  test_.win32().set_screen_metrics(2560, 1440);
  // The contents answer is the serialized document, character for character.
  EXPECT_EQ(call("desktop_layer_contents").json, serialize_desktop_layer_state(layer));
  EXPECT_EQ(answer("desktop_layer_status"),
            status(false, 2, 1, "Widgets are ready. Show the desktop layer to place them on your desktop."));

  const Json showing = status(true, 2, 1, "The desktop layer is showing on your desktop. Close it any time.");
  EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", true}}), showing);
  ASSERT_EQ(host_.created_windows().size(), 1u);
  const WindowSpec spec = host_.created_windows()[0];
  EXPECT_EQ(spec.page, "index.html#/desktop-layer");
  EXPECT_EQ((std::array{spec.x, spec.y, spec.width, spec.height}), (std::array{0, 0, 2560, 1440}));
  EXPECT_EQ(answer("desktop_layer_status"), showing);

  // A second show changes nothing and logs nothing.
  EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", true}}), showing);
  EXPECT_EQ(host_.created_windows().size(), 1u);

  EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", false}}),
            status(false, 2, 1, "Widgets are ready. Show the desktop layer to place them on your desktop."));
  EXPECT_EQ(host_.closed_windows(), std::vector<std::string>{"desktop-layer"});
  // Hiding with no window open still succeeds. Unlike a repeated show, it does write its log line
  // again.
  EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", false}})["visible"], false);
  // Two shows and two hides give three lines: one for the first show, none for the second, and one
  // for each hide.
  EXPECT_EQ(layer_log(), (std::vector<std::string>{"Desktop layer shown with 2 widget(s) and 1 overlay(s).",
                                                   "Desktop layer hidden.", "Desktop layer hidden."}));
}

// The host knows the screen the layer opens on; the platform's display size
// (the simulated Windows screen here) only stands in for a host without one.
TEST_F(DesktopLayerCommands, TheLayerTakesTheSizeOfTheHostsScreenElseThePlatforms) {
  struct Case {
    const char* name;
    std::optional<ScreenSize> host_screen;
    std::array<int, 4> window;
  };
  // One host screen is smaller and one larger than the platform's 1920 by 1080, so neither taking
  // the platform's size nor capping at it would pass. Only the last case may fall back to it.
  const Case cases[] = {
      {"a laptop screen", ScreenSize{1366, 768}, {0, 0, 1366, 768}},
      {"a screen larger than the platform's", ScreenSize{3840, 2160}, {0, 0, 3840, 2160}},
      {"no screen", std::nullopt, {0, 0, 1920, 1080}},
  };
  stored_layer(1, 1);
  test_.win32().set_screen_metrics(1920, 1080);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.set_screen(c.host_screen);
    EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", true}})["visible"], true);
    ASSERT_FALSE(host_.created_windows().empty());
    const WindowSpec spec = host_.created_windows().back();
    EXPECT_EQ((std::array{spec.x, spec.y, spec.width, spec.height}), c.window);
    EXPECT_EQ(host_.screen_queries().back(), std::pair(0, 0));
    // The layer must be hidden before the next round. A show with the window already open creates
    // nothing, so the next case would still see the previous size.
    EXPECT_EQ(answer("desktop_layer_set_visible", {{"visible", false}})["visible"], false);
  }
  EXPECT_EQ(host_.created_windows().size(), std::size(cases));
}

TEST_F(DesktopLayerCommands, ShowingAnEmptiedDocumentIsRefusedAndLeavesTheWindowOpen) {
  stored_layer(0, 1);
  ASSERT_EQ(answer("desktop_layer_set_visible", {{"visible", true}})["visible"], true);
  // Empties the document while the window stays open, which only a direct save can do here.
  stored_layer(0, 0);
  // The check for content also applies when the layer is already showing; otherwise this call
  // would answer like a harmless second show.
  expect_refused(call("desktop_layer_set_visible", {{"visible", true}}), "conflict", kNothingToShow);
  EXPECT_TRUE(host_.closed_windows().empty());
  // Visible with zero counts is a valid answer: the window is still open, while the counts and the
  // notice come from the document.
  EXPECT_EQ(answer("desktop_layer_status"), status(true, 0, 0, "No pack has added widgets or overlays yet."));
}

TEST_F(DesktopLayerCommands, ToolkitFailuresAnswerInternalErrorsWithTheirHints) {
  stored_layer(1, 0);
  // The toolkit's own text does not reach the answer. The whole error object is compared, and it
  // holds only the fixed message and hint.
  host_.fail_next_create("the screen offers no visual with an alpha channel");
  expect_refused(call("desktop_layer_set_visible", {{"visible", true}}), "internal",
                 "The desktop layer window could not be created.",
                 "Your graphics driver may not support transparent windows.");
  // The failed create left no window behind, so one is placed in the host directly to give the
  // close something to fail on.
  host_.add_window("desktop-layer");
  host_.fail_next_close("busy");
  expect_refused(call("desktop_layer_set_visible", {{"visible", false}}), "internal",
                 "The desktop layer window could not be closed.");
  // Neither failure left a line, so the log does not claim a layer was shown or hidden when it was
  // not.
  EXPECT_TRUE(layer_log().empty());
  // The text "yes" is not converted to a boolean, and leaving the argument out is refused rather
  // than read as false.
  EXPECT_EQ(call("desktop_layer_set_visible", {{"visible", "yes"}}).outcome, CommandReply::Outcome::Rejected);
  EXPECT_EQ(call("desktop_layer_set_visible").outcome, CommandReply::Outcome::Rejected);
}

TEST_F(DesktopLayerCommands, ARestoreAnswersTheSameWhenTheLayerWillNotClose) {
  // An entry without a value stands for state that was not set when the snapshot was taken, so
  // restoring it clears the desktop layer document.
  const SnapshotRecord record = testing::store_snapshot(
      state(), testing::new_snapshot("aurora", {AppStateEntry{"desktopLayer", std::nullopt}}));
  host_.add_window("desktop-layer");
  host_.fail_next_close("busy");
  const Json restored = answer("snapshot_restore", {{"snapshotId", record.id}});
  // The window's refusal to close neither lowers the status to partial nor adds an item to
  // `failed`; the result speaks only for the snapshot's entries.
  EXPECT_EQ(restored["status"], "restored");
  EXPECT_EQ(restored["failed"], Json::array());
}

}  // namespace
}  // namespace tamber
