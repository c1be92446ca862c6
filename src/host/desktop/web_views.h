// The web views of our windows and what they share: one web context whose
// three URI schemes serve the page (tamber://localhost/), the command bridge
// (ipc://localhost/) and files below the data root (asset://localhost/<path>),
// all secure and CORS-enabled; web storage kept between runs; the bridge
// script injected at document start on our own origin only; navigation held
// to that origin and no new windows; input that reaches each page in the order
// it was made.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "app/app_config.h"
#include "host/desktop/gobject_ptr.h"
#include "host/desktop/page_bridge.h"
#include "host/desktop/page_channels.h"
#include "host/desktop/page_input.h"

namespace tamber::desktop {

inline constexpr std::string_view kPageOrigin = "tamber://localhost";

/// True for an address of our own origin ("tamber://localhost/...").
bool is_app_page(const char* uri);
/// The address of an embedded page: "index.html#/desktop-layer" becomes
/// "tamber://localhost/index.html#/desktop-layer".
std::string app_page_url(std::string_view page);

class WebViews {
 public:
  /// `bridge_script` is the complete document-start script (transport and bridge).
  WebViews(const AppContext& app, std::filesystem::path data_root, std::string bridge_script, PageBridge& bridge,
           PageChannels& channels);
  ~WebViews();
  WebViews(const WebViews&) = delete;
  WebViews& operator=(const WebViews&) = delete;

  /// A new web view (floating reference), known to the page channels as the
  /// page of the window `label`, painting `background` until the page does.
  WebKitWebView* create_view(std::string_view label, const GdkRGBA& background);

 private:
  static void serve_page(WebKitURISchemeRequest* request, gpointer self);
  static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
  static void serve_ipc(WebKitURISchemeRequest* request, gpointer self);

  const AppContext& app_;
  std::filesystem::path data_root_;
  PageBridge& bridge_;
  PageChannels& channels_;
  PageInputRouting input_routing_;
  GObjectPtr<WebKitWebContext> context_;
  struct UserScriptUnref {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
  };
  std::unique_ptr<WebKitUserScript, UserScriptUnref> bridge_script_;
  std::unique_ptr<WebKitUserScript, UserScriptUnref> input_count_script_;
  GObjectPtr<WebKitSettings> settings_;
};

}  // namespace tamber::desktop
