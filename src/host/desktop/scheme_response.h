// Answering a request of one of our URI schemes: a status, a content type, a
// body and headers, finished on the main thread as WebKit requires.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace tamber::desktop {

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  /// A short text body, for refusals and failures.
  static SchemeResponse text(int status, std::string body);
  SchemeResponse&& with_header(std::string name, std::string value) &&;
};

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);
/// Answers with `stream` of `length` bytes (-1 when unknown); takes the stream.
void finish_scheme_request_with_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                                       const std::string& content_type,
                                       const std::vector<std::pair<std::string, std::string>>& headers,
                                       int status = 200);

/// The path of a request's URI after "<scheme>://localhost", without query or
/// fragment and still percent-encoded; nothing when the host is not localhost.
std::optional<std::string> localhost_path(const char* uri, std::string_view scheme);

}  // namespace tamber::desktop
