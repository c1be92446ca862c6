// The script our pages get at document start: the desktop transport of the
// command bridge (commands and events over ipc://localhost, files over
// asset://localhost) holding this run's invoke key, then the bridge script
// that both hosts share, which builds window.__TAMBER_BRIDGE__ on it.
#pragma once

#include <string>
#include <string_view>

namespace tamber::desktop {

std::string desktop_page_script(std::string_view invoke_key);

}  // namespace tamber::desktop
