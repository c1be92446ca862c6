// The system sound scheme: Windows plays the current sound of an event from
// the default value of its key under AppEvents\Schemes\Apps, WAV files only.
#pragma once

#include <string>
#include <vector>

#include "manifest/words.h"

namespace tamber {

/// "AppEvents\Schemes\Apps\{app}\{event}\.Current" for the event.
std::string sound_event_key(SoundEvent event);

/// Every key `apply_sounds` can write, in event order.
std::vector<std::string> sound_event_keys();

}  // namespace tamber
