// Stored validation reports: every validation that a road into or out of the
// catalogue runs leaves one row in `validation_reports`, the pack's validation
// history, and sets the pack's `validation_state` from it. Rows are never
// changed or removed, and they may name packs that are not in the catalogue.
#pragma once

#include <optional>
#include <string_view>

#include "core/result.h"
#include "manifest/validate/validation_report.h"

namespace tamber {

struct AppState;
class Clock;
class Database;
class IdSource;

/// Which road asked for a stored validation.
enum class ValidationSubject { PreInstall, Manual, BundledSeed, Import, CreatorSave, CreatorValidate };

/// "pre-install", "manual", "bundled seed", "import", "creator save", "creator validate".
std::string_view validation_subject_text(ValidationSubject subject);

/// Adds the report's row and sets the pack's state (when the pack is in the
/// catalogue), on a connection whose lock the caller holds, inside the
/// caller's transaction.
Result<void> insert_validation_report(Database& db, IdSource& ids, const Clock& clock, std::string_view pack_id,
                                      ValidationSubject subject, const ValidationReport& report);

/// The same in a transaction of its own, under the database lock; the caller
/// must not hold it. Fails with the database error, and then stores neither.
Result<void> store_validation_report(AppState& state, std::string_view pack_id, ValidationSubject subject,
                                     const ValidationReport& report);

/// The pack's newest stored report (the later row of two stored in the same
/// millisecond); none when there is none or it cannot be read. Takes the lock.
std::optional<ValidationReport> load_latest_validation_report(AppState& state, std::string_view pack_id);

}  // namespace tamber
