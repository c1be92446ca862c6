// A fixture for tests of the command modules: a fresh state, a FakeHost and
// the real command table, with calls made the way a host hands them over.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/command.h"
#include "app/command_table.h"
#include "support/fake_host.h"
#include "support/test_state.h"

namespace tamber::testing {

class CommandTest : public ::testing::Test {
 protected:
  CommandReply call(std::string name, nlohmann::json arguments = nlohmann::json::object());
  /// The answer of a call that must succeed, as a tree; a rejection fails the test.
  nlohmann::json answer(std::string name, nlohmann::json arguments = nlohmann::json::object());

  TestState test_;
  FakeHost host_;
  CommandTable table_ = build_command_table();
};

}  // namespace tamber::testing
