// The desktop icons Windows lets a user override: This PC, the Recycle Bin
// (empty and full), the user's folder and Network, each through a DefaultIcon
// key below the item's class identifier.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "manifest/words.h"

namespace tamber {

struct DesktopIconTarget {
  std::string path;  // ...\Explorer\CLSID\{id}\DefaultIcon
  std::string name;  // "" for the default value, "empty" or "full"
};

/// The value that overrides the slot's icon; nothing for slots Windows does not offer.
std::optional<DesktopIconTarget> desktop_icon_target(IconSlot slot);

/// Every value `apply_icons` can write.
std::vector<DesktopIconTarget> desktop_icon_targets();

}  // namespace tamber
