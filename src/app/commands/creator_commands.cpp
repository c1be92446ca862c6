/*
 * Builds the table entries through which creator projects are listed, edited, validated and
 * exported, and their assets managed. The lambdas hold no logic of their own: each passes its
 * arguments on and hands back the callee's Result unchanged. What differs between entries is how
 * much of the context they pass: the whole state, the state's paths alone, or the host's dialogs
 * as well. Projects are addressed by id in each call, so no current project is remembered here
 * between calls.
 */
#include "app/commands/creator_commands.h"

#include "creator/asset_categories.h"
#include "creator/creator_assets.h"
#include "creator/creator_project.h"
#include "creator/new_project.h"
#include "creator/project_export.h"
#include "creator/project_save.h"

namespace tamber {

std::vector<CommandSpec> creator_commands() {
  std::vector<CommandSpec> commands;
  commands.push_back(make_command("creator_list", UsesState::Yes,
                                  [](CommandContext& context) -> Result<std::vector<CreatorProject>> {
                                    return list_creator_projects(context.state());
                                  }));
  commands.push_back(make_command(
      "creator_get", UsesState::Yes,
      [](CommandContext& context, std::string project_id) -> Result<CreatorProject> {
        return load_creator_project(context.state(), project_id);
      },
      TextArg{"projectId"}));
  // Takes a name, not an id; the caller gets the whole CreatorProject back and can use it for the
  // calls that follow.
  commands.push_back(make_command(
      "creator_create", UsesState::Yes,
      [](CommandContext& context, std::string name) -> Result<CreatorProject> {
        return create_creator_project(context.state(), name);
      },
      TextArg{"name"}));
  // The manifest arrives already decoded into a PackManifest, next to the id of the project it
  // belongs to. The answer is a CreatorProject, so the caller can go on from what the save
  // returned instead of from what it sent.
  commands.push_back(make_command(
      "creator_save", UsesState::Yes,
      [](CommandContext& context, std::string project_id, PackManifest manifest) -> Result<CreatorProject> {
        return save_creator_project(context.state(), project_id, manifest);
      },
      TextArg{"projectId"}, Arg<PackManifest>{"manifest"}));
  commands.push_back(make_command(
      "creator_delete", UsesState::Yes,
      [](CommandContext& context, std::string project_id) -> Result<void> {
        return delete_creator_project(context.state(), project_id);
      },
      TextArg{"projectId"}));
  commands.push_back(make_command(
      "creator_validate", UsesState::Yes,
      [](CommandContext& context, std::string project_id) -> Result<ValidationReport> {
        return validate_creator_project(context.state(), project_id);
      },
      TextArg{"projectId"}));
  // Passes the paths alone, so listing assets cannot reach the database or the rest of the state
  // through this call.
  commands.push_back(make_command(
      "creator_assets", UsesState::Yes,
      [](CommandContext& context, std::string project_id) -> Result<std::vector<CreatorAsset>> {
        return list_creator_assets(context.state().paths, project_id);
      },
      TextArg{"projectId"}));
  // Marked as needing no state, so the dispatcher also runs it before the application state is
  // registered. The context parameter is left unnamed because nothing may be taken from it here.
  commands.push_back(make_command("creator_asset_categories", UsesState::No,
                                  [](CommandContext&) -> Result<std::vector<AssetCategory>> {
                                    return creator_asset_categories();
                                  }));
  // Both arguments are text, so the types would not catch a swap: the descriptors must stay in the
  // order project id, category. The optional result lets the call succeed without an asset, apart
  // from failing.
  commands.push_back(make_command(
      "creator_import_asset", UsesState::Yes,
      [](CommandContext& context, std::string project_id, std::string category) -> Result<std::optional<CreatorAsset>> {
        return import_creator_asset(context.state(), context.host().dialogs, project_id, category);
      },
      TextArg{"projectId"}, TextArg{"category"}));
  // Two text arguments again, with the project id first. The path is passed on exactly as
  // received, with no check at this level.
  commands.push_back(make_command(
      "creator_remove_asset", UsesState::Yes,
      [](CommandContext& context, std::string project_id, std::string relative_path) -> Result<void> {
        return remove_creator_asset(context.state().paths, project_id, relative_path);
      },
      TextArg{"projectId"}, TextArg{"relativePath"}));
  // Gets the dialogs from the host, and like the import it can succeed with an empty optional,
  // which a caller has to handle separately from an error.
  commands.push_back(make_command(
      "creator_export", UsesState::Yes,
      [](CommandContext& context, std::string project_id) -> Result<std::optional<ExportResult>> {
        return export_creator_project(context.state(), context.host().dialogs, project_id);
      },
      TextArg{"projectId"}));
  return commands;
}

}  // namespace tamber
