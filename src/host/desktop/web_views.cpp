/*
 * Sets up one web context that the views of every window share, together with one settings object
 * and two user scripts. WebKit calls the static serve functions with the WebViews object as their
 * user data, so that object must outlive the requests its views make. Pages are answered from the
 * embedded assets, asset requests from a file opened below the data root, and bridge requests go
 * on to PageBridge. Navigation and asset requests are both judged by is_app_page, so that test
 * decides what a view may show and which views may read files.
 */
#include "host/desktop/web_views.h"

#include <gio/gunixinputstream.h>

#include <system_error>

#include "app/app_protocol.h"
#include "host/asset_files.h"
#include "host/desktop/page_input.h"
#include "host/desktop/scheme_response.h"
#include "host/percent_encoding.h"

namespace tamber::desktop {
namespace {

constexpr const char* kPageScheme = "tamber";
constexpr const char* kAssetScheme = "asset";

// Both handlers refuse with this one answer, so the requester cannot tell a malformed address from
// a missing file.
SchemeResponse not_found() { return SchemeResponse::text(404, "Not Found"); }

// TRUE tells WebKit that the decision was taken here; FALSE leaves it to WebKit's default
// handling, as for response decisions.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // Our pages get the bridge; any other page would be granted nothing, so none is shown.
      if (is_app_page(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    // The address is not looked at: even a link to our own origin opens no second window, because
    // a view made by WebKit would bypass create_view.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

void keep_zoom_at_one(WebKitWebView* view, GParamSpec*, gpointer) {
  // Setting the level emits notify::zoom-level again, and the comparison ends that recursion: a
  // change to 1.2 sets 1.0, and the nested call finds 1.0 and does nothing.
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

}  // namespace

bool is_app_page(const char* uri) {
  // A view that has not loaded anything yet has no address, and WebKit reports that as null.
  if (uri == nullptr) return false;
  const std::string_view text(uri);
  return text.starts_with(kPageOrigin) && text.size() > kPageOrigin.size() && text[kPageOrigin.size()] == '/';
}

std::string app_page_url(std::string_view page) {
  // One leading slash is dropped before the separator is added, so "/index.html" and "index.html"
  // give the same address.
  return std::string(kPageOrigin) + "/" + std::string(page.starts_with('/') ? page.substr(1) : page);
}

WebViews::WebViews(const AppContext& app, std::filesystem::path data_root, std::string bridge_script,
                   PageBridge& bridge, PageChannels& channels)
    : app_(app), data_root_(std::move(data_root)), bridge_(bridge), channels_(channels) {
  // Web storage lives with the rest of Tamber's data, so it survives restarts
  // and a test's own data root keeps it away from the user's.
  const auto storage = data_root_ / "webview";
  // With private browsing the data manager is ephemeral: it writes nothing to disk, and the
  // storage paths go unused.
  GObjectPtr<WebKitWebsiteDataManager> data(
      app_.main_window.private_browsing
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", (storage / "data").c_str(),
                                            "base-cache-directory", (storage / "cache").c_str(), nullptr));
  // The context keeps its own reference to the data manager, so the local one may go at the end of
  // the constructor.
  context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));

  // The handlers are registered before create_view can make a view, so no page can ask for a
  // scheme that is still unknown. They keep a bare pointer to this object, which is why it can be
  // neither copied nor moved.
  webkit_web_context_register_uri_scheme(context_.get(), kPageScheme, serve_page, this, nullptr);
  webkit_web_context_register_uri_scheme(context_.get(), kAssetScheme, serve_asset, this, nullptr);
  webkit_web_context_register_uri_scheme(context_.get(), kIpcScheme, serve_ipc, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  for (const char* scheme : {kPageScheme, kAssetScheme, kIpcScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }

  // This allow list ends with a null entry, as WebKit expects. It limits the bridge script to our
  // origin, and the top-frame setting keeps the script out of embedded frames.
  const gchar* const our_pages[] = {"tamber://localhost/*", nullptr};
  bridge_script_.reset(webkit_user_script_new(bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, our_pages, nullptr));
  input_count_script_.reset(new_input_count_script(our_pages));

  // The views share this object, so a setting changed later would reach all of them at once.
  settings_.reset(webkit_settings_new());
  webkit_settings_set_javascript_can_open_windows_automatically(settings_.get(), FALSE);
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings_.get(), TRUE);
#endif
}

WebViews::~WebViews() = default;

WebKitWebView* WebViews::create_view(std::string_view label, const GdkRGBA& background) {
  // Each view gets its own content manager, while the two scripts are built once and only
  // referenced here.
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  webkit_user_content_manager_add_script(content.get(), bridge_script_.get());
  webkit_user_content_manager_add_script(content.get(), input_count_script_.get());
  // The context and the content manager can be set only during construction, so they are passed as
  // properties here.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                            "user-content-manager", content.get(), "settings", settings_.get(),
                                            nullptr));
  keep_input_in_order(view);
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  if (!app_.main_window.user_zoom) {
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(keep_zoom_at_one), nullptr);
  }
  channels_.attach(view, std::string(label));
  return view;
}

void WebViews::serve_page(WebKitURISchemeRequest* request, gpointer self) {
  const auto& views = *static_cast<WebViews*>(self);
  // An address that localhost_path does not accept leaves both optionals empty and ends in the 404
  // below.
  const auto path = localhost_path(webkit_uri_scheme_request_get_uri(request), kPageScheme);
  // A broken escape names no asset, so like any unknown path it falls back to the page.
  const auto decoded = path ? std::optional(percent_decode(*path).value_or(*path)) : std::nullopt;
  auto page = decoded ? serve_app_asset(views.app_.assets, *decoded, views.app_.security.content_security_policy)
                      : std::nullopt;
  if (!page) {
    finish_scheme_request(request, not_found());
    return;
  }
  // The page is a local value that is not needed again, so its text is moved into the response and
  // not copied.
  SchemeResponse response{200, std::move(page->content_type), std::move(page->body), {}};
  if (page->content_security_policy) {
    response.headers.emplace_back("Content-Security-Policy", std::move(*page->content_security_policy));
  }
  finish_scheme_request(request, std::move(response));
}

void WebViews::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
  const auto& views = *static_cast<WebViews*>(self);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const auto path = localhost_path(webkit_uri_scheme_request_get_uri(request), kAssetScheme);
  // A request may come without a view, and a view may show no page of ours; either way the file is
  // not even opened.
  if (view == nullptr || !is_app_page(webkit_web_view_get_uri(view)) || !path) {
    finish_scheme_request(request, not_found());
    return;
  }
  // The file is opened once, without following links, and that open file is
  // what WebKit reads.
  auto file = open_asset_file(views.data_root_, *path);
  if (!file) {
    finish_scheme_request(request, not_found());
    return;
  }
  // release() gives the descriptor up and TRUE makes the stream close it; if the file object kept
  // it too, it would be closed twice. The size and path read below are not affected.
  GInputStream* stream = g_unix_input_stream_new(file->file.release(), TRUE);
  // The asset scheme is another origin than the page's, so page scripts can read the bytes only
  // with this header, which names our origin alone.
  finish_scheme_request_with_stream(request, stream, static_cast<gint64>(file->size),
                                    std::string(content_type_for(file->path.string())),
                                    {{"Access-Control-Allow-Origin", std::string(kPageOrigin)}});
}

void WebViews::serve_ipc(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<WebViews*>(self)->bridge_.handle(request);
}

}  // namespace tamber::desktop
