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

TEST(HeadlessServer, EncodesTheTokenForTheAddress) {
  EXPECT_EQ(percent_encode("aZ09-_.~"), "aZ09-_.~");
  EXPECT_EQ(percent_encode("V+HBh^I4&?#/ %"), "V%2BHBh%5EI4%26%3F%23%2F%20%25");
}

}  // namespace
}  // namespace tamber
