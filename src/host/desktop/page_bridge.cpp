/*
 * Answers the requests pages send over the IPC scheme. PageBridge::handle refuses at the first
 * check that fails, then sorts by path: the two event paths go to PageChannels, and any other path
 * names a command. Facility calls are answered on the spot; the rest go to the submit callback,
 * and their replies return through the channels' answerer. Responses built here pass through
 * with_cors, refusals included.
 */
#include "host/desktop/page_bridge.h"

#include <expected>

#include <libsoup/soup.h>

#include "app/invoke_key.h"
#include "host/desktop/scheme_response.h"
#include "host/desktop/web_views.h"
#include "host/body_arguments.h"
#include "host/facility_calls.h"
#include "host/percent_encoding.h"

namespace tamber::desktop {
namespace {

constexpr const char* kTokenHeader = "X-Tamber-Token";
constexpr std::string_view kSubscribePath = "/-/events/subscribe";
constexpr std::string_view kEventsPath = "/-/events";
// Far above any argument object the page sends (a whole manifest included), so
// that no request body can take the memory of the process; as the headless host.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

// The page's origin differs from the IPC scheme's, so without the allow header WebKit would keep
// even an error's status and text from the page.
SchemeResponse with_cors(SchemeResponse response) {
  return std::move(response)
      .with_header("Access-Control-Allow-Origin", std::string(kPageOrigin))
      .with_header("Cache-Control", "no-store");
}

SchemeResponse json_response(int status, std::string json) {
  return with_cors(SchemeResponse{status, "application/json", std::move(json), {}});
}

// A command that did not resolve still sends its JSON, with status 400 telling the page which
// outcome it was.
SchemeResponse reply_response(const CommandReply& reply) {
  return json_response(reply.outcome == CommandReply::Outcome::Resolved ? 200 : 400, reply.json);
}

/// The request's body, or the refusal to answer with.
std::expected<std::string, SchemeResponse> read_body(WebKitURISchemeRequest* request) {
  GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  std::string out;
  // A request without a body is no error; it reads as an empty string.
  if (!body) return out;
  char buffer[16 * 1024];
  for (;;) {
    const gssize read = g_input_stream_read(body.get(), buffer, sizeof buffer, nullptr, nullptr);
    if (read < 0) return std::unexpected(with_cors(SchemeResponse::text(400, "Bad Request")));
    if (read == 0) return out;
    out.append(buffer, static_cast<std::size_t>(read));
    // Checked after each chunk, so the text exceeds the limit by at most one 16 KiB buffer. A body
    // of exactly 16777216 bytes passes, and one byte more is refused.
    if (out.size() > kMaxBodyBytes) return std::unexpected(with_cors(SchemeResponse::text(413, "Content Too Large")));
  }
}

// A header that was not sent reads as an empty string.
std::string header_value(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

}  // namespace

PageBridge::PageBridge(std::string invoke_key, SubmitCall submit, PageChannels& channels)
    : invoke_key_(std::move(invoke_key)), submit_(std::move(submit)), channels_(channels) {}

void PageBridge::handle(WebKitURISchemeRequest* request) {
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view method = method_text != nullptr ? method_text : "GET";
  // A preflight names the token header but does not carry the token, so it has to be answered
  // before the checks below.
  if (method == "OPTIONS") {
    // The page's calls carry a header of their own, so WebKit asks first.
    finish_scheme_request(request, with_cors(SchemeResponse::text(204, ""))
                                       .with_header("Access-Control-Allow-Methods", "POST")
                                       .with_header("Access-Control-Allow-Headers", "Content-Type, X-Tamber-Token")
                                       .with_header("Access-Control-Max-Age", "600"));
    return;
  }

  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const std::string* label = view != nullptr ? channels_.label_of(view) : nullptr;
  // A known label is not enough: a view that has moved on to a foreign address is refused too. A
  // null view leaves the label null, so the address is not asked of it.
  if (label == nullptr || !is_app_page(webkit_web_view_get_uri(view))) {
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
  if (*path == kSubscribePath) {
    // No response is finished here; the request is left to the channels, as for collect below.
    channels_.subscribe(view, request);
    return;
  }
  if (*path == kEventsPath) {
    channels_.collect(view, request);
    return;
  }

  // The leading slash is dropped before decoding, so "/a%20b" names the command "a b". The event
  // paths above are compared undecoded.
  const auto name = percent_decode(std::string_view(*path).substr(1));
  if (!name) {
    finish_scheme_request(request, with_cors(SchemeResponse::text(400, "Bad Request")));
    return;
  }
  auto body = read_body(request);
  if (!body) {
    finish_scheme_request(request, std::move(body).error());
    return;
  }
  CommandCall call{*name, arguments_from_json_body(*body)};
  // These calls are answered right here on the main loop and do not wait behind commands in the
  // queue.
  if (is_facility_call(call.name)) {
    finish_scheme_request(request, reply_response(answer_facility_call(call, *label, PageOrigin::Own)));
    return;
  }

  // The worker answers on its own thread; the channels finish the request on
  // the main loop, where WebKit wants it, once the command's events are out.
  g_object_ref(request);
  // handle returns before the reply exists, so the reference taken above keeps the request alive
  // until then. The callback holds the answerer by value and does not reach back into this bridge.
  submit_(std::move(call), [request, answer = channels_.answerer()](CommandReply reply) {
    answer(request, reply_response(reply));
  });
}

}  // namespace tamber::desktop
