/*
 * Writes a validation report as a history row, copies the state derived from it to the pack, and
 * reads the newest report back. insert_validation_report runs both statements on the caller's
 * connection; store_validation_report wraps it in the database lock and a transaction, so the two
 * changes land together. Loading takes the same lock and turns a failure at any step into no
 * report.
 */
#include "catalogue/report_store.h"

#include "core/clock.h"
#include "state/app_state.h"

namespace tamber {

std::string_view validation_subject_text(ValidationSubject subject) {
  switch (subject) {
    case ValidationSubject::PreInstall: return "pre-install";
    case ValidationSubject::Manual: return "manual";
    case ValidationSubject::BundledSeed: return "bundled seed";
    case ValidationSubject::Import: return "import";
    case ValidationSubject::CreatorSave: return "creator save";
    case ValidationSubject::CreatorValidate: return "creator validate";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
  // default, so a compiler can warn when a new subject lacks its case.
  return "manual";
}

Result<void> insert_validation_report(Database& db, IdSource& ids, const Clock& clock, std::string_view pack_id,
                                      ValidationSubject subject, const ValidationReport& report) {
  const std::string_view validation_state = validation_state_text(derive_validation_state(report));
  const std::string report_json = serialize_validation_report(report);
  const std::string row_id = ids.new_id();
  const std::string created_at = current_timestamp(clock);
  auto insert = TRY(db.prepare(
      "INSERT INTO validation_reports (id, pack_id, subject, created_at, valid, report_json) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  TRY_VOID(insert.bind_all(row_id, pack_id, validation_subject_text(subject), created_at, report.valid, report_json)
               .run());
  // Left alone when it already holds the state, so the row is not rewritten.
  auto update = TRY(db.prepare("UPDATE packs SET validation_state = ?1 WHERE id = ?2 AND validation_state IS NOT ?1"));
  // An UPDATE that matches no row still succeeds, so a pack missing from the table keeps its
  // history row without an error. IS NOT also holds for a NULL state, which <> would skip.
  return update.bind_all(validation_state, pack_id).run();
}

Result<void> store_validation_report(AppState& state, std::string_view pack_id, ValidationSubject subject,
                                     const ValidationReport& report) {
  auto db = state.db.lock();
  auto transaction = TRY(db->begin());
  // A failure returns from here before the commit, so a row inserted ahead of a failed state
  // update is not kept.
  TRY_VOID(insert_validation_report(*db, *state.ids, *state.clock, pack_id, subject, report));
  return transaction.commit();
}

std::optional<ValidationReport> load_latest_validation_report(AppState& state, std::string_view pack_id) {
  auto db = state.db.lock();
  // created_at has millisecond steps; the row id breaks ties so that the later
  // of two reports stored in one millisecond wins.
  auto query = db->prepare(
      "SELECT report_json FROM validation_reports WHERE pack_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT 1");
  if (!query) return std::nullopt;
  query->bind_all(pack_id);
  const Result<bool> row = query->step();
  if (!row || !*row) return std::nullopt;
  const Result<std::string> text = query->column_text(0);
  if (!text) return std::nullopt;
  JsonRead<ValidationReport> report = parse_validation_report(*text);
  if (!report) return std::nullopt;
  return std::move(*report);
}

}  // namespace tamber
