#include "host/headless/detail/server_parts.h"

#include <algorithm>

#include "host/body_arguments.h"
#include "host/facility_calls.h"
#include "host/percent_encoding.h"

namespace tamber::headless {
namespace {

// A page that does not read its stream must not hold answers back for long.
constexpr std::chrono::seconds kEventFlushTimeout{2};

// A query parameter as a form decodes it ("+" is a blank); a broken escape is kept as sent.
std::string query_value(std::string_view target, std::string_view key) {
  const auto mark = target.find('?');
  if (mark == std::string_view::npos) return {};
  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = pair.find('=');
    if (pair.substr(0, equals) != key) continue;
    std::string value(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    std::ranges::replace(value, '+', ' ');
    return percent_decode(value).value_or(value);
  }
  return {};
}

CommandArguments arguments_of(const Request& request) {
  const std::string_view type = request[http::field::content_type];
  if (type.starts_with("application/octet-stream")) return CommandArguments::from_bytes(request.body());
  return arguments_from_json_body(request.body());
}

}  // namespace

std::string_view raw_path_after(std::string_view target, std::string_view prefix) {
  target = target.substr(0, target.find('?'));
  if (!target.starts_with(prefix)) return {};
  return target.substr(prefix.size());
}

std::string lenient_percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      if (auto decoded = percent_decode(text.substr(i, 3))) {
        out += *decoded;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void Connection::route() {
  const Request& request = parser_->get();
  // Only command calls carry a body; anything else that does is not read on.
  const bool has_body = !parser_->is_done();
  const std::string_view target = request.target();
  const bool get = request.method() == http::verb::get;
  const bool head = request.method() == http::verb::head;
  if (has_body || (!get && !head)) return send_text(http::status::not_found, "Not Found", has_body);

  if (target.starts_with("/events") && (target.size() == 7 || target[7] == '?')) {
    if (!server_.token_matches(query_value(target, "token"))) {
      return send_text(http::status::unauthorized, "Unauthorized");
    }
    return open_event_stream();
  }
  if (target.starts_with("/asset/")) {
    if (!server_.token_matches(query_value(target, "token"))) {
      return send_text(http::status::unauthorized, "Unauthorized");
    }
    return serve_asset();
  }
  serve_page();
}

void Connection::call_command() {
  const Request& request = parser_->get();
  const std::string_view encoded_name = raw_path_after(request.target(), "/ipc/");
  CommandCall call{percent_decode(encoded_name).value_or(std::string(encoded_name)), arguments_of(request)};
  if (is_facility_call(call.name)) {
    return answer(answer_facility_call(call, "main", PageOrigin::Own), server_.events.last_sequence());
  }
  // The answer comes back on the worker; the number of the last event emitted
  // by then covers every event of this command.
  server_.calling.insert(shared_from_this());
  server_.commands.submit(std::move(call), [mailbox = server_.mailbox, events = &server_.events,
                                            weak = weak_from_this()](CommandReply reply) mutable {
    const std::uint64_t emitted = events->last_sequence();
    mailbox->post([weak = std::move(weak), reply = std::move(reply), emitted]() mutable {
      if (auto self = weak.lock()) {
        self->server_.call_done(self);
        self->answer(std::move(reply), emitted);
      }
    });
  });
}

void Connection::answer(CommandReply reply, std::uint64_t emitted) {
  // The page must see a command's events before its answer (an install dialog
  // stops listening once the answer is in), so the answer waits until every
  // stream has sent them, or until a page that does not read has had its time.
  if (!server_.events.wait_until_sent(emitted, std::chrono::milliseconds(0))) {
    server_.answers.push_back({shared_from_this(), std::move(reply), emitted, Clock::now() + kEventFlushTimeout});
    server_.arm_answer_timer();
    return;
  }
  send_answer(std::move(reply), emitted);
}

void Connection::send_answer(CommandReply reply, std::uint64_t emitted) {
  auto response = std::make_shared<Response>(
      reply.outcome == CommandReply::Outcome::Resolved ? http::status::ok : http::status::bad_request,
      parser_->get().version());
  // The bridge holds the answer back until its stream has handed over the
  // events up to this number: two connections keep no order between them.
  response->set("X-Tamber-Events", std::to_string(emitted));
  response->set(http::field::cache_control, "no-store");
  response->set(http::field::content_type, "application/json");
  response->body() = std::move(reply.json);
  sending_answer_ = true;
  send(std::move(*response));
}

}  // namespace tamber::headless
