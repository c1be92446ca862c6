/*
 * Checks which framework commands a page may call, depending on area, command, window label and
 * page origin. One test counts the permitted list by area, so a command added or dropped without a
 * matching change here fails; the others put single questions to framework_command_permitted.
 */
#include "app/window_permissions.h"

#include <map>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(WindowPermissions, ResolvedListHasTheCountsOfEachArea) {
  std::map<std::string_view, int> counts;
  // A new area starts at zero. The maps are compared whole, so an area that is not expected fails
  // as well.
  for (const auto& entry : permitted_framework_commands()) ++counts[entry.area];
  const std::map<std::string_view, int> expected{
      {"app", 8},       {"dialog", 3}, {"event", 4}, {"image", 5},   {"menu", 22},    {"opener", 1},
      {"path", 8},      {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 32},
  };
  EXPECT_EQ(counts, expected);
  // The eleven counts add up to 100, so both expectations change when a command is added.
  EXPECT_EQ(permitted_framework_commands().size(), 100u);
}

TEST(WindowPermissions, BothWindowsGetTheSameCommands) {
  struct Case {
    const char* area;
    const char* command;
    bool permitted;
  };
  // Names must match exactly: "Window" and "Minimize" differ from a permitted pair only in case
  // and are refused.
  constexpr Case kCases[] = {
      {"event", "listen", true},          {"event", "unlisten", true},       {"window", "minimize", true},
      {"window", "start_dragging", true}, {"window", "set_focus", true},     {"window", "internal_toggle_maximize", true},
      {"dialog", "message", true},        {"opener", "open_url", true},      {"window", "set_title", false},
      {"window", "set_size", false},      {"window", "close", false},        {"opener", "open_path", false},
      {"opener", "reveal_item_in_dir", false}, {"dialog", "ask", false},     {"dialog", "confirm", false},
      {"fs", "read_file", false},         {"Window", "minimize", false},     {"window", "Minimize", false},
  };
  for (const auto& c : kCases) {
    for (const std::string_view label : {"main", "desktop-layer"}) {
      SCOPED_TRACE(std::string(c.area) + "." + c.command + " in " + std::string(label));
      EXPECT_EQ(framework_command_permitted(c.area, c.command, label, PageOrigin::Own), c.permitted);
    }
  }
}

TEST(WindowPermissions, OtherWindowsAndRemotePagesGetNothing) {
  EXPECT_FALSE(framework_command_permitted("event", "listen", "settings", PageOrigin::Own));
  EXPECT_FALSE(framework_command_permitted("event", "listen", "Main", PageOrigin::Own));
  EXPECT_FALSE(framework_command_permitted("event", "listen", "main", PageOrigin::Remote));
}

}  // namespace
}  // namespace tamber
