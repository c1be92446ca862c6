/*
 * Builds the table entries for reading the catalogue, toggling a favourite, building a preview and
 * deleting a pack. Each entry pairs a command name with a captureless lambda that forwards its
 * arguments to a catalogue or preview function and returns that function's Result, errors
 * included. Nothing is queried while the list is built: the lambdas run later, once per call, and
 * reach the state through the context they are handed. Each entry is marked as needing that state.
 */
#include "app/commands/catalogue_commands.h"

#include "catalogue/catalog_query.h"
#include "catalogue/catalogue_categories.h"
#include "catalogue/discover_feed.h"
#include "catalogue/favorites.h"
#include "catalogue/pack_deletion.h"
#include "core/clock.h"
#include "preview/pack_detail.h"
#include "preview/pack_preview.h"
#include "state/app_state.h"

namespace tamber {

std::vector<CommandSpec> catalogue_commands() {
  std::vector<CommandSpec> specs;
  specs.push_back(make_command("catalog_discover", UsesState::Yes, [](CommandContext& context) -> Result<WrittenJson> {
    return build_discover_feed_json(context.state().db);
  }));
  // The descriptors after the lambda follow the order of its parameters after the context, so a
  // new parameter needs its descriptor in the same position.
  specs.push_back(make_command(
      "catalog_search", UsesState::Yes,
      [](CommandContext& context, CatalogQuery query) -> Result<WrittenJson> {
        return query_catalog_json(context.state().db, query, context.answer_texts());
      },
      Arg<CatalogQuery>{"query"}));
  specs.push_back(make_command(
      "catalog_pack", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<PackDetail> {
        return build_pack_detail(context.state(), pack_id);
      },
      TextArg{"packId"}));
  specs.push_back(make_command(
      "catalog_toggle_favorite", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<bool> {
        AppState& state = context.state();
        // The time is read before the lock is taken, so the connection is not held while the clock
        // is asked.
        const std::string now = current_timestamp(*state.clock);
        // The guard lives until the lambda returns, so the connection stays locked for the whole
        // of toggle_favorite.
        auto connection = state.db.lock();
        return toggle_favorite(*connection, pack_id, now);
      },
      TextArg{"packId"}));
  specs.push_back(make_command("catalog_categories", UsesState::Yes,
                               [](CommandContext& context) -> Result<std::vector<std::string>> {
                                 return list_catalogue_categories(context.state().db);
                               }));
  specs.push_back(make_command(
      "preview_build", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<PackPreview> {
        return preview_pack(context.state(), pack_id);
      },
      TextArg{"packId"}));
  specs.push_back(make_command(
      "pack_delete", UsesState::Yes,
      [](CommandContext& context, std::string pack_id) -> Result<void> {
        return delete_pack(context.state(), pack_id);
      },
      TextArg{"packId"}));
  return specs;
}

}  // namespace tamber
