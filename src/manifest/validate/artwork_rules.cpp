/*
 * Checks the numbers, gradient stops and accent colours of one generated artwork and reports each
 * limit it breaks. The checks do not depend on each other, so a single call can report several
 * problems. Two small helpers pair a field rule with its issue code, and the caller's field path
 * is the prefix of each reported path.
 */
#include "manifest/validate/artwork_rules.h"

#include <fmt/format.h>

#include "manifest/validate/field_rules.h"

namespace tamber {
namespace {

void check_range(ValidationContext& context, const std::string& path, float value, float minimum, float maximum) {
  push_field_issue(context.errors, path, "out_of_range", check_number_range(path, value, minimum, maximum));
}

void check_colour(ValidationContext& context, const std::string& path, const std::string& value) {
  push_field_issue(context.errors, path, "invalid_color", check_hex_colour(path, value));
}

}  // namespace

void check_generated_artwork(ValidationContext& context, const std::string& field,
                             const std::optional<ArtworkSpec>& artwork) {
  // Absent artwork is no error here; whether it is needed is for the caller to decide, as
  // check_wallpaper does.
  if (!artwork) return;
  check_range(context, field + ".angle", artwork->angle, -360.0f, 360.0f);
  check_range(context, field + ".intensity", artwork->intensity, 0.0f, 1.0f);
  check_range(context, field + ".vignette", artwork->vignette, 0.0f, 1.0f);
  if (artwork->stops.size() < 2) {
    context.error(field + ".stops", "too_few_stops", "Generated artwork needs at least two gradient stops.");
  } else if (artwork->stops.size() > 8) {
    context.error(field + ".stops", "too_many_stops", "Generated artwork may use at most eight gradient stops.");
  }
  // The count errors above do not stop this loop: nine stops give too_many_stops and still have
  // each colour and position checked, up to stops[8].
  for (std::size_t i = 0; i < artwork->stops.size(); ++i) {
    const std::string stop = fmt::format("{}.stops[{}]", field, i);
    check_colour(context, stop + ".color", artwork->stops[i].color);
    check_range(context, stop + ".at", artwork->stops[i].at, 0.0f, 1.0f);
  }
  if (artwork->accents.size() > 6) {
    context.error(field + ".accents", "too_many_accents", "Generated artwork may use at most six accent colours.");
  }
  for (std::size_t i = 0; i < artwork->accents.size(); ++i) {
    check_colour(context, fmt::format("{}.accents[{}]", field, i), artwork->accents[i]);
  }
}

}  // namespace tamber
