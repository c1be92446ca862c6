#include "catalogue/catalog_query.h"

namespace tamber {
namespace {

constexpr auto kCatalogQueryFields = json_fields<CatalogQuery>({
    json_field<&CatalogQuery::search>("search", Presence::Optional),
    json_field<&CatalogQuery::categories>("categories", Presence::Default),
    json_field<&CatalogQuery::tags>("tags", Presence::Default),
    json_field<&CatalogQuery::platforms>("platforms", Presence::Default),
    json_field<&CatalogQuery::interactive_only>("interactiveOnly", Presence::Default),
    json_field<&CatalogQuery::sort>("sort", Presence::Optional),
    json_field<&CatalogQuery::origins>("origins", Presence::Default),
    json_field<&CatalogQuery::only_favorites>("onlyFavorites", Presence::Default),
    json_field<&CatalogQuery::only_installed>("onlyInstalled", Presence::Default),
    json_field<&CatalogQuery::limit>("limit", Presence::Optional),
});

}  // namespace

const JsonRecord<CatalogQuery>& json_record(std::type_identity<CatalogQuery>) {
  static constexpr JsonRecord<CatalogQuery> record{"CatalogQuery", kCatalogQueryFields};
  return record;
}

}  // namespace tamber
