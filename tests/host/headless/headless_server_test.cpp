#include "host/headless/headless_server.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(HeadlessServer, AddsTheBridgeScriptBeforeThePageScripts) {
  EXPECT_EQ(with_bridge_script("<html><head><script type=\"module\" src=\"/assets/a.js\"></script></head></html>"),
            "<html><head><script type=\"module\" src=\"/assets/a.js\"></script><script "
            "src=\"/__tamber/bridge.js\"></script></head></html>");
  EXPECT_EQ(with_bridge_script("<p>x</p>"), "<script src=\"/__tamber/bridge.js\"></script><p>x</p>");
}

}  // namespace
}  // namespace tamber
