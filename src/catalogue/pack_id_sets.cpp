/*
 * Loads favourite and applied pack ids with one single-column query each into ordered sets; an
 * empty table gives an empty set, and the first database error ends the load.
 */
#include "catalogue/pack_id_sets.h"

namespace tamber {
namespace {

Result<PackIdSet> load_text_column_set(Database& db, std::string_view sql) {
  auto statement = TRY(db.prepare(sql));
  PackIdSet ids;
  while (TRY(statement.step())) ids.insert(TRY(statement.column_text(0)));
  return ids;
}

}  // namespace

Result<PackIdSets> load_pack_id_sets(Database& db) {
  PackIdSets sets;
  sets.favorites = TRY(load_text_column_set(db, "SELECT pack_id FROM favorites"));
  sets.installed = TRY(load_text_column_set(db, "SELECT pack_id FROM installed_packs"));
  return sets;
}

}  // namespace tamber
