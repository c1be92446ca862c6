#include "host/headless/detail/server_parts.h"

#include <sstream>

namespace tamber::headless {
namespace {

constexpr std::string_view kTokenHeader = "X-Tamber-Token";
// Far above any argument object the page sends (a whole manifest included), so
// that no request body can take the memory of the process.
constexpr std::uint64_t kMaxRequestBody = 16 * 1024 * 1024;
// The request line and headers together; the page's own stay far below.
constexpr std::uint32_t kMaxRequestHead = 64 * 1024;
// A connection must deliver a request's head, then its body, within these; a
// client trickling bytes is hung up on instead of being waited for.
constexpr std::chrono::seconds kHeadDeadline{5};
constexpr std::chrono::seconds kBodyDeadline{10};

}  // namespace

std::string head_text(const http::response_header<>& header) {
  std::ostringstream out;
  out << header;
  return std::move(out).str();
}

void Connection::read_head() {
  parser_.emplace();
  parser_->header_limit(kMaxRequestHead);
  parser_->body_limit(kMaxRequestBody);
  stream_.expires_after(kHeadDeadline);
  waiting_ = registry_->waiting.insert(registry_->waiting.end(), weak_from_this());
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](error_code error, std::size_t) { self->on_head(error); });
}

void Connection::on_head(error_code error) {
  stop_waiting();
  if (error == http::error::body_limit) return send_text(http::status::payload_too_large, "Payload Too Large", true);
  if (error) return close();  // a deadline, a head over budget, bad syntax or a hang-up
  const Request& request = parser_->get();
  // A page of another site that a name resolves to loopback (DNS rebinding)
  // arrives under its own Host; only our own address is served.
  if (request.count(http::field::host) != 1 || request[http::field::host] != server_.expected_host) {
    return send_text(http::status::forbidden, "Forbidden", true);
  }
  // The page never sends a chunked body, and one could grow without a declared end.
  if (request.count(http::field::transfer_encoding) != 0) {
    return send_text(http::status::length_required, "Length Required", true);
  }
  const bool is_call = request.method() == http::verb::post && request.target().starts_with("/ipc/") &&
                       request.target().size() > 5;
  if (is_call) {
    if (!server_.header_token_matches(request[kTokenHeader])) {
      return send_text(http::status::unauthorized, "Unauthorized", true);
    }
    if (!parser_->is_done()) {
      stream_.expires_after(kBodyDeadline);
      return http::async_read(stream_, buffer_, *parser_,
                              [self = shared_from_this()](error_code e, std::size_t) { self->on_body(e); });
    }
    return call_command();
  }
  route();
}

void Connection::on_body(error_code error) {
  if (error == http::error::body_limit) return send_text(http::status::payload_too_large, "Payload Too Large", true);
  if (error) return close();
  call_command();
}

void Connection::send_text(http::status status, std::string_view text, bool close) {
  Response response(status, parser_ ? parser_->get().version() : 11);
  response.set(http::field::cache_control, "no-store");
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::string(text);
  if (close) response.keep_alive(false);
  send(std::move(response));
}

void Connection::send(Response response) {
  add_default_headers(response);
  const bool keep_alive = response.keep_alive() && parser_ && parser_->get().keep_alive();
  response.keep_alive(keep_alive);
  response.prepare_payload();
  if (parser_ && parser_->get().method() == http::verb::head) {
    const auto length = response.body().size();
    response.body().clear();
    response.content_length(length);
  }
  const bool large = response.body().size() >= kLargeAnswer;
  response_ = std::make_shared<Response>(std::move(response));
  stream_.expires_after(kWriteDeadline);
  http::async_write(stream_, *response_,
                    [self = shared_from_this(), keep_alive, large](error_code error, std::size_t) {
                      self->on_sent(keep_alive, error);
                      if (large) self->server_.hand_back_memory_at_rest();
                    });
}

void Connection::on_sent(bool keep_alive, error_code error) {
  // The next large answer is written into this one's text (answer_texts.h).
  if (sending_answer_) server_.commands.answer_texts().give_back(std::move(response_->body()));
  sending_answer_ = false;
  response_.reset();
  if (error || !keep_alive) return close();
  read_head();
}

void Connection::write_raw(std::string bytes, std::function<void(error_code)> then) {
  raw_ = std::move(bytes);
  stream_.expires_after(kWriteDeadline);
  asio::async_write(stream_, asio::buffer(raw_),
                    [self = shared_from_this(), then = std::move(then)](error_code error, std::size_t) { then(error); });
}

}  // namespace tamber::headless
