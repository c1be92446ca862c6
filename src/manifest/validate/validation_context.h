// The working state of one validation: the issues found so far, in the order
// found, and the manifest and folder inventory under check (read only). Every
// rule of the validator appends to it; nothing outlives the run.
#pragma once

#include <string>
#include <vector>

#include "manifest/model.h"
#include "manifest/validate/validation_report.h"
#include "safety/pack_inventory.h"

namespace tamber {

struct ValidationContext {
  std::vector<ValidationIssue> errors;
  std::vector<ValidationIssue> warnings;
  const PackManifest& manifest;
  const PackInventory& inventory;

  void error(std::string field, std::string code, std::string message) {
    errors.push_back(new_validation_issue(std::move(field), std::move(code), std::move(message)));
  }
  void error(std::string field, std::string code, std::string message, std::string hint) {
    errors.push_back(
        with_issue_hint(new_validation_issue(std::move(field), std::move(code), std::move(message)), std::move(hint)));
  }
  void warning(std::string field, std::string code, std::string message) {
    warnings.push_back(new_validation_issue(std::move(field), std::move(code), std::move(message)));
  }
  void warning(std::string field, std::string code, std::string message, std::string hint) {
    warnings.push_back(
        with_issue_hint(new_validation_issue(std::move(field), std::move(code), std::move(message)), std::move(hint)));
  }
};

}  // namespace tamber
