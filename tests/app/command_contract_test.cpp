/*
 * Pins the size and shape of the command contract, checks that the program's own command table
 * does not depart from it, and shows how departures are reported when a table does.
 */
#include "app/command_contract.h"

#include <set>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(CommandContract, HasTheCountsOfTheContract) {
  int state = 0, handle = 0, with_arguments = 0, two_arguments = 0;
  // A set drops duplicates, so a name listed twice would make this count fall short of the
  // contract's size.
  std::set<std::string_view> names;
  for (const auto& entry : command_contract()) {
    names.insert(entry.name);
    state += entry.state == UsesState::Yes;
    handle += entry.handle == TakesHandle::Yes;
    with_arguments += !entry.arguments.empty();
    two_arguments += entry.arguments.size() == 2;
  }
  EXPECT_EQ(command_contract().size(), 46u);
  EXPECT_EQ(names.size(), 46u);
  EXPECT_EQ(state, 44);
  EXPECT_EQ(handle, 12);
  EXPECT_EQ(with_arguments, 30);
  EXPECT_EQ(two_arguments, 4);
}

TEST(CommandContract, TheProgramsTableKeepsToIt) {
  const CommandTable table = build_command_table();
  EXPECT_EQ(contract_departures(table), std::vector<std::string>{});
  EXPECT_NE(table.find("creator_asset_categories"), nullptr);
}

TEST(CommandContract, NamesADeparture) {
  // Three commands, each wrong in one way: an argument of another type, a different use of the
  // state, and an unknown name. The report comes sorted by name, not in the order added, and says
  // nothing of contract commands the table lacks.
  CommandTable table;
  table.add(make_command(
      "catalog_pack", UsesState::Yes, [](CommandContext&, bool) -> Result<void> { return {}; }, BoolArg{"packId"}));
  table.add(make_command("directories", UsesState::Yes, [](CommandContext&) -> Result<void> { return {}; }));
  table.add(make_command("catalogue_pack", UsesState::Yes, [](CommandContext&) -> Result<void> { return {}; }));
  EXPECT_EQ(contract_departures(table), (std::vector<std::string>{
                                            "catalog_pack: arguments packId: boolean instead of packId: text",
                                            "catalogue_pack: not a command of the contract",
                                            "directories: takes the state differently",
                                        }));
}

}  // namespace
}  // namespace tamber
