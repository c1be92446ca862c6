#include "host/desktop/page_bridge.h"

#include <libsoup/soup.h>

#include "app/invoke_key.h"
#include "host/desktop/main_thread.h"
#include "host/desktop/scheme_response.h"
#include "host/desktop/web_views.h"
#include "host/facility_calls.h"
#include "host/percent_encoding.h"
#include "json/value.h"
#include "json/writer.h"

namespace tamber::desktop {
namespace {

constexpr const char* kTokenHeader = "X-Tamber-Token";
constexpr std::string_view kSubscribePath = "/-/events/subscribe";
constexpr std::string_view kEventsPath = "/-/events";
// A page that subscribed but stopped collecting (a hung script) must not let
// its queue grow without end; it loses the oldest events first.
constexpr std::size_t kMaxQueuedEvents = 4096;
// No page of ours sends arguments anywhere near this; a larger body is hostile.
constexpr gsize kMaxBodyBytes = 64 * 1024 * 1024;

SchemeResponse with_cors(SchemeResponse response) {
  return std::move(response)
      .with_header("Access-Control-Allow-Origin", std::string(kPageOrigin))
      .with_header("Cache-Control", "no-store");
}

SchemeResponse json_response(int status, std::string json) {
  return with_cors(SchemeResponse{status, "application/json", std::move(json), {}});
}

SchemeResponse reply_response(const CommandReply& reply) {
  return json_response(reply.outcome == CommandReply::Outcome::Resolved ? 200 : 400, reply.json);
}

std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
  GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  std::string out;
  if (!body) return out;
  char buffer[16 * 1024];
  for (;;) {
    const gssize read = g_input_stream_read(body.get(), buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return std::nullopt;
    if (read == 0) return out;
    out.append(buffer, static_cast<std::size_t>(read));
    if (out.size() > kMaxBodyBytes) return std::nullopt;
  }
}

std::string header_value(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

std::string event_message(std::string_view event, std::string_view payload_json) {
  std::string message;
  JsonWriter writer(message);
  writer.begin_object();
  writer.member("event", event);
  writer.key("payload");
  message += payload_json;
  writer.end_object();
  return message;
}

}  // namespace

PageBridge::PageBridge(std::string invoke_key, SubmitCall submit)
    : invoke_key_(std::move(invoke_key)), submit_(std::move(submit)), pages_(std::make_shared<Pages>()) {}

PageBridge::~PageBridge() {
  for (auto& [view, page] : pages_->by_view) g_signal_handlers_disconnect_by_data(view, this);
}

void PageBridge::attach(WebKitWebView* view, std::string label) {
  pages_->by_view[view] = Page{std::move(label), false, {}, nullptr};
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), this);
}

void PageBridge::on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self) {
  if (load_event != WEBKIT_LOAD_STARTED) return;
  auto& pages = static_cast<PageBridge*>(self)->pages_->by_view;
  const auto found = pages.find(view);
  if (found == pages.end()) return;
  // A new document listens afresh; what the old one had not collected is not for it.
  Page& page = found->second;
  page.subscribed = false;
  page.queued.clear();
  answer_waiting(page);
}

void PageBridge::on_destroy(WebKitWebView* view, gpointer self) {
  static_cast<PageBridge*>(self)->pages_->by_view.erase(view);
}

void PageBridge::handle(WebKitURISchemeRequest* request) {
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view method = method_text != nullptr ? method_text : "GET";
  if (method == "OPTIONS") {
    // The page's calls carry a header of their own, so WebKit asks first.
    finish_scheme_request(request, with_cors(SchemeResponse::text(204, ""))
                                       .with_header("Access-Control-Allow-Methods", "POST")
                                       .with_header("Access-Control-Allow-Headers", "Content-Type, X-Tamber-Token")
                                       .with_header("Access-Control-Max-Age", "600"));
    return;
  }

  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const auto page = pages_->by_view.find(view);
  if (page == pages_->by_view.end() || !is_app_page(webkit_web_view_get_uri(view))) {
    finish_scheme_request(request, with_cors(SchemeResponse::text(403, "Forbidden")));
    return;
  }
  const auto path = localhost_path(webkit_uri_scheme_request_get_uri(request), kIpcScheme);
  if (!path) {
    finish_scheme_request(request, with_cors(SchemeResponse::text(404, "Not Found")));
    return;
  }
  if (!invoke_key_matches(invoke_key_, header_value(request, kTokenHeader))) {
    finish_scheme_request(request, with_cors(SchemeResponse::text(401, "Unauthorized")));
    return;
  }
  if (method != "POST") {
    finish_scheme_request(request, with_cors(SchemeResponse::text(405, "Method Not Allowed")));
    return;
  }
  if (*path == kSubscribePath || *path == kEventsPath) {
    handle_events(request, page->second, *path == kSubscribePath);
    return;
  }

  const auto name = percent_decode(std::string_view(*path).substr(1));
  const auto body = read_body(request);
  if (!name || !body) {
    finish_scheme_request(request, with_cors(SchemeResponse::text(400, "Bad Request")));
    return;
  }
  CommandCall call{*name};
  if (!body->empty()) {
    auto arguments = parse_json_value(*body);
    if (!arguments) {
      finish_scheme_request(request,
                            reply_response(reject_with_text("invalid JSON arguments: " + arguments.error().full_text())));
      return;
    }
    call.arguments = CommandArguments::from_json(std::move(*arguments));
  }
  if (is_facility_call(call.name)) {
    finish_scheme_request(request, reply_response(answer_facility_call(call, page->second.label, PageOrigin::Own)));
    return;
  }

  // WebKit wants the request back on the main loop; the worker answers on its own thread.
  g_object_ref(request);
  submit_(std::move(call), [request](CommandReply reply) {
    post_to_main_loop([request, reply = std::move(reply)] {
      finish_scheme_request(request, reply_response(reply));
      g_object_unref(request);
    });
  });
}

void PageBridge::handle_events(WebKitURISchemeRequest* request, Page& page, bool subscribe) {
  if (subscribe) {
    page.queued.clear();
    page.subscribed = true;
    answer_waiting(page);
    finish_scheme_request(request, json_response(200, "[]"));
    return;
  }
  page.subscribed = true;
  answer_waiting(page);  // a page polls once at a time; an older poll is done
  page.waiting.reset(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)));
  if (!page.queued.empty()) answer_waiting(page);
}

void PageBridge::answer_waiting(Page& page) {
  if (!page.waiting) return;
  std::string batch = "[";
  for (const auto& message : page.queued) {
    if (batch.size() > 1) batch += ',';
    batch += message;
  }
  batch += ']';
  page.queued.clear();
  auto waiting = std::move(page.waiting);
  finish_scheme_request(waiting.get(), json_response(200, std::move(batch)));
}

void PageBridge::deliver(Pages& pages, const std::string& message) {
  for (auto& [view, page] : pages.by_view) {
    if (!page.subscribed) continue;
    if (page.queued.size() == kMaxQueuedEvents) page.queued.pop_front();
    page.queued.push_back(message);
    answer_waiting(page);
  }
}

void PageBridge::emit(std::string_view event, std::string_view payload_json) {
  post_to_main_loop([pages = std::weak_ptr<Pages>(pages_), message = event_message(event, payload_json)] {
    if (auto alive = pages.lock()) deliver(*alive, message);
  });
}

}  // namespace tamber::desktop
