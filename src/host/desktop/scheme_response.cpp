/*
 * Turns a `SchemeResponse` into a finished WebKit request, and takes the path out of a request's
 * URI. A body held in memory is wrapped as a stream, so both ways of answering end in
 * `finish_scheme_request_with_stream`.
 */
#include "host/desktop/scheme_response.h"

#include <optional>
#include <string_view>

#include <libsoup/soup.h>

#include "host/desktop/gobject_ptr.h"

namespace tamber::desktop {
namespace {

const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    default: return "Error";
  }
}

}  // namespace

SchemeResponse SchemeResponse::text(int status, std::string body) {
  return SchemeResponse{status, "text/plain; charset=utf-8", std::move(body), {}};
}

// Returns a reference to the object it was called on, so a chain on a temporary must be used up or
// moved into a value within the same expression.
SchemeResponse&& SchemeResponse::with_header(std::string name, std::string value) && {
  headers.emplace_back(std::move(name), std::move(value));
  return std::move(*this);
}

void finish_scheme_request_with_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length,
                                       const std::string& content_type,
                                       const std::vector<std::pair<std::string, std::string>>& headers, int status) {
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, length));
  // The response holds its own reference to the stream, so the caller's is dropped here; the
  // caller must not use the stream afterwards unless it kept another.
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason_phrase(status));
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response) {
  const auto length = static_cast<gint64>(response.body.size());
  // WebKit may read the body after this function has returned, so the text moves to the heap and
  // is deleted when the last reference to the bytes goes. The length is taken above, before the
  // move empties the body.
  auto* bytes_owner = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(bytes_owner->data(), bytes_owner->size(),
                                             [](gpointer owner) { delete static_cast<std::string*>(owner); },
                                             bytes_owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  finish_scheme_request_with_stream(request, stream, length, response.content_type, response.headers,
                                    response.status);
}

std::optional<std::string> localhost_path(const char* uri, std::string_view scheme) {
  std::string_view rest(uri != nullptr ? uri : "");
  if (!rest.starts_with(scheme) || !rest.substr(scheme.size()).starts_with("://localhost")) return std::nullopt;
  rest.remove_prefix(scheme.size() + std::string_view("://localhost").size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest.empty() ? "/" : rest);
}

}  // namespace tamber::desktop
