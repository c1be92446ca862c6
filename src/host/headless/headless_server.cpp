// Beast's texts are std::string_view here, as everywhere else in the program.
#define BOOST_BEAST_USE_STD_STRING_VIEW 1

#include "host/headless/headless_server.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <list>
#include <set>
#include <sstream>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "app/app_protocol.h"
#include "app/invoke_key.h"
#include "host/asset_files.h"
#include "host/body_arguments.h"
#include "host/bridge_script.h"
#include "host/byte_range.h"
#include "host/facility_calls.h"
#include "host/headless/page_files.h"
#include "host/percent_encoding.h"

namespace tamber {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::string_view kTokenHeader = "X-Tamber-Token";
// Streams send a comment this often so that a page that has gone away is noticed.
constexpr std::chrono::seconds kKeepAliveInterval{15};
// A page that does not read its stream must not hold answers back for long.
constexpr std::chrono::seconds kEventFlushTimeout{2};
// Far above any argument object the page sends (a whole manifest included), so
// that no request body can take the memory of the process.
constexpr std::uint64_t kMaxRequestBody = 16 * 1024 * 1024;
// The request line and headers together; the page's own stay far below.
constexpr std::uint32_t kMaxRequestHead = 64 * 1024;
// A connection must deliver a request's head, then its body, within these; a
// client trickling bytes is hung up on instead of being waited for.
constexpr std::chrono::seconds kHeadDeadline{5};
constexpr std::chrono::seconds kBodyDeadline{10};
// A reader that takes no bytes for this long is cut off.
constexpr std::chrono::seconds kWriteDeadline{30};
// A burst of connections waits in the kernel rather than being refused (the
// kernel caps it at net.core.somaxconn).
constexpr int kListenBacklog = 4096;
// Above this many connections, the one that has waited longest for a request
// head is closed to make room: a flood of idle connections never shuts out a
// page's calls.
constexpr std::size_t kMaxConnections = 4096;
// Files are sent in pieces of this size, so a large wallpaper or video costs
// a fixed amount of memory per reader.
constexpr std::size_t kFileChunk = 256 * 1024;
// Once no answer this large (a catalogue of thousands of packs) has gone out
// for a while, the freed memory is handed back to the system, so the host
// returns to its resting size. Not after every one: memory the system hands
// out afresh costs a page fault per page, which for a whole-catalogue answer
// takes longer than writing it, so a busy host keeps reusing what it has.
constexpr std::size_t kLargeAnswer = 1024 * 1024;
constexpr std::chrono::seconds kRestAfterLargeAnswers{1};

constexpr std::string_view kContentSecurityPolicy = "Content-Security-Policy";
const std::array<std::pair<std::string_view, std::string_view>, 2> kDefaultHeaders{{
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
}};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The part of the request's address after `prefix`, still percent-encoded.
std::string_view raw_path_after(std::string_view target, std::string_view prefix) {
  target = target.substr(0, target.find('?'));
  if (!target.starts_with(prefix)) return {};
  return target.substr(prefix.size());
}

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

// Decodes every valid "%XX" and keeps any other "%" as it is.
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

CommandArguments arguments_of(const Request& request) {
  const std::string_view type = request[http::field::content_type];
  if (type.starts_with("application/octet-stream")) return CommandArguments::from_bytes(request.body());
  return arguments_from_json_body(request.body());
}

template <class Message>
void add_default_headers(Message& message) {
  for (const auto& [field, value] : kDefaultHeaders) message.set(field, value);
}

std::string head_text(const http::response_header<>& header) {
  std::ostringstream out;
  out << header;
  return std::move(out).str();
}

// The soft limit of open files is raised to the hard one, so that the bound on
// connections decides how many are held, not a default of 1,024 descriptors.
std::size_t usable_connection_count() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  // Leave room for the database, logs, the files being served and the rest.
  const rlim_t spare = 128;
  if (limit.rlim_cur == RLIM_INFINITY) return kMaxConnections;
  return limit.rlim_cur > 2 * spare ? std::min<std::size_t>(kMaxConnections, limit.rlim_cur - spare) : 16;
}

}  // namespace

// Where the command worker and the event hub hand work to the server's own
// thread. It outlives the server, so a late answer finds it closed instead of
// a destroyed event loop.
struct Mailbox {
  std::mutex mutex;
  asio::io_context* io = nullptr;

  template <class Work>
  void post(Work&& work) {
    std::lock_guard lock(mutex);
    if (io != nullptr) asio::post(*io, std::forward<Work>(work));
  }
  void close() {
    std::lock_guard lock(mutex);
    io = nullptr;
  }
};

class Connection;

// The connections, counted, and the ones waiting for a request head in the
// order they began to wait. Shared, so a connection dropped while the event
// loop is torn down can still sign off.
struct ConnectionRegistry {
  std::size_t live = 0;
  std::list<std::weak_ptr<Connection>> waiting;
};

struct PendingAnswer {
  std::shared_ptr<Connection> connection;
  CommandReply reply;
  std::uint64_t emitted = 0;
  Clock::time_point deadline;
};

struct HeadlessServer::Impl {
  Impl(HeadlessConfig config, CommandQueue& commands, EventHub& events)
      : config(std::move(config)), commands(commands), events(events), pages(this->config.assets, this->config.content_security_policy) {}
  ~Impl();

  bool token_matches(std::string_view presented) const { return invoke_key_matches(config.token, presented); }
  // A token sent percent-encoded (as the address carries it) is accepted in
  // its decoded form too. Both are compared, always.
  bool header_token_matches(std::string_view presented) const {
    const bool whole = invoke_key_matches(config.token, presented);
    const bool decoded = invoke_key_matches(config.token, lenient_percent_decode(presented));
    return whole | decoded;
  }

  void accept();
  void on_accept(error_code error, tcp::socket socket);
  void make_room();
  // Sends what the event streams have waiting and releases the answers whose
  // events have all gone out (or whose wait ran out).
  void pump();
  void release_answers();
  void arm_answer_timer();
  void hand_back_memory_at_rest();
  void call_done(const std::shared_ptr<Connection>& connection) { calling.erase(connection); }

  HeadlessConfig config;
  CommandQueue& commands;
  EventHub& events;
  PageFiles pages;
  std::filesystem::path canonical_root;
  int port = 0;
  std::string expected_host;
  std::size_t connection_limit = kMaxConnections;

  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::shared_ptr<ConnectionRegistry> registry = std::make_shared<ConnectionRegistry>();
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer accept_pause{io};
  asio::steady_timer answer_timer{io};
  asio::steady_timer rest_timer{io};
  std::vector<std::shared_ptr<Connection>> streams;
  std::deque<PendingAnswer> answers;
  // Connections whose command is with the worker; the worker's answer finds
  // them by a weak reference, so none is ever dropped on the worker's thread.
  std::set<std::shared_ptr<Connection>> calling;
};

// One client connection: requests read under deadlines and budgets, each
// answered in turn; an event stream or a file keeps the connection to itself
// until it ends. Runs on the server's one thread; waiting costs no thread.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HeadlessServer::Impl& server, tcp::socket socket)
      : server_(server), registry_(server.registry), stream_(std::move(socket)) {
    ++registry_->live;
  }
  ~Connection() {
    stop_waiting();
    if (!shed_) --registry_->live;
    if (subscription_) server_events_->unsubscribe(subscription_);
  }

  void start() { read_head(); }
  void close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }
  // Closed to make room for a newer connection: it leaves the waiting list
  // and the count at once (its read handler runs later), so room is made by
  // closing only as many as are needed.
  void shed() {
    stop_waiting();
    if (!shed_) --registry_->live;
    shed_ = true;
    close();
  }

  // Answers a command once its events have gone out.
  // An answer is moved along to the socket: whole-catalogue answers run to megabytes.
  void answer(CommandReply reply, std::uint64_t emitted);
  void send_answer(CommandReply reply, std::uint64_t emitted);
  // For an event stream: writes what is waiting, unless a write is under way.
  void send_events();
  bool stream_ended() const { return stream_ended_; }

 private:
  void read_head();
  void on_head(error_code error);
  void on_body(error_code error);
  void route();
  void call_command();
  void open_event_stream();
  void serve_asset();
  void serve_page();

  void send(Response response);
  void send_text(http::status status, std::string_view text, bool close = false);
  void on_sent(bool keep_alive, error_code error);
  void write_raw(std::string bytes, std::function<void(error_code)> then);
  void send_file_chunk(int fd, std::uint64_t offset, std::uint64_t remaining);
  void watch_stream_close();
  void arm_keep_alive();
  void end_stream();
  void stop_waiting() {
    if (waiting_) {
      registry_->waiting.erase(*waiting_);
      waiting_.reset();
    }
  }

  HeadlessServer::Impl& server_;
  std::shared_ptr<ConnectionRegistry> registry_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<std::list<std::weak_ptr<Connection>>::iterator> waiting_;
  std::shared_ptr<Response> response_;
  std::string raw_;
  std::vector<char> chunk_;
  std::optional<AssetFile> file_;

  // An event stream.
  EventHub* server_events_ = &server_.events;
  std::shared_ptr<EventHub::Subscription> subscription_;
  std::optional<asio::steady_timer> keep_alive_;
  std::array<char, 64> discard_{};
  bool writing_ = false;
  bool stream_ended_ = false;
  bool shed_ = false;
};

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
  send(std::move(*response));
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

// --- event streams -------------------------------------------------------

void Connection::open_event_stream() {
  // Subscribed before the headers go out, so a page that saw the stream open
  // receives every event emitted after that.
  subscription_ = server_.events.subscribe();
  http::response_header<> head;
  head.result(http::status::ok);
  head.version(11);
  add_default_headers(head);
  head.set(http::field::content_type, "text/event-stream");
  head.set(http::field::cache_control, "no-store");
  head.set(http::field::connection, "close");
  server_.streams.push_back(shared_from_this());
  writing_ = true;
  write_raw(head_text(head) + sse_sequence_frame(subscription_->start()), [this](error_code error) {
    writing_ = false;
    if (error) return end_stream();
    stream_.expires_never();
    watch_stream_close();
    arm_keep_alive();
    send_events();
  });
}

void Connection::send_events() {
  if (writing_ || stream_ended_) return;
  std::string frames;
  std::uint64_t last = 0;
  for (;;) {
    auto next = server_.events.next(*subscription_, std::chrono::milliseconds(0));
    if (!next) {
      if (next.error() == EventHub::WaitEnd::Closed) {
        if (frames.empty()) return end_stream();
      }
      break;
    }
    frames += sse_frame(*next);
    last = next->sequence;
    if (frames.size() >= kFileChunk) break;
  }
  if (frames.empty()) return;
  writing_ = true;
  write_raw(std::move(frames), [this, self = shared_from_this(), last](error_code error) {
    writing_ = false;
    if (error) return end_stream();
    stream_.expires_never();
    server_.events.mark_sent(*subscription_, last);
    server_.release_answers();
    send_events();
  });
}

// A page that went away is noticed by its hang-up; anything it sends is dropped.
void Connection::watch_stream_close() {
  stream_.async_read_some(asio::buffer(discard_), [this, self = shared_from_this()](error_code error, std::size_t) {
    if (stream_ended_) return;
    if (error) return end_stream();
    watch_stream_close();
  });
}

void Connection::arm_keep_alive() {
  if (!keep_alive_) keep_alive_.emplace(server_.io);
  keep_alive_->expires_after(kKeepAliveInterval);
  keep_alive_->async_wait([this, self = shared_from_this()](error_code error) {
    if (error || stream_ended_) return;
    if (!writing_) {
      writing_ = true;
      write_raw(": keep-alive\n\n", [this](error_code e) {
        writing_ = false;
        if (e) return end_stream();
        stream_.expires_never();
        send_events();
      });
    }
    arm_keep_alive();
  });
}

void Connection::end_stream() {
  if (stream_ended_) return;
  stream_ended_ = true;
  if (keep_alive_) keep_alive_->cancel();
  if (subscription_) server_.events.unsubscribe(subscription_);
  subscription_.reset();
  close();
  std::erase_if(server_.streams, [this](const auto& stream) { return stream.get() == this; });
  // A stream gone no longer holds anyone's answer back.
  server_.release_answers();
}

// --- files -------------------------------------------------------------------

void Connection::serve_asset() {
  const Request& request = parser_->get();
  auto opened = open_asset_file(server_.config.data_root, raw_path_after(request.target(), "/asset/"));
  if (!opened) return send_text(http::status::not_found, "Not Found");
  file_ = std::move(*opened);

  const ByteRangeChoice range = choose_byte_range(request[http::field::range], file_->size);
  http::response_header<> head;
  head.version(request.version());
  add_default_headers(head);
  // A data file opened as a document (an SVG, say) must not run script with
  // this origin's rights.
  head.set(kContentSecurityPolicy, "sandbox; default-src 'none'; style-src 'unsafe-inline'");
  head.set(http::field::cache_control, "no-store");
  head.set(http::field::accept_ranges, "bytes");
  if (range.kind == ByteRangeChoice::Kind::Unsatisfiable) {
    Response refusal(http::status::range_not_satisfiable, request.version());
    refusal.set(http::field::content_range, fmt::format("bytes */{}", file_->size));
    file_.reset();
    refusal.set(http::field::cache_control, "no-store");
    return send(std::move(refusal));
  }
  head.result(range.kind == ByteRangeChoice::Kind::Partial ? http::status::partial_content : http::status::ok);
  if (range.kind == ByteRangeChoice::Kind::Partial) {
    head.set(http::field::content_range,
             fmt::format("bytes {}-{}/{}", range.first, range.first + range.length - 1, file_->size));
  }
  head.set(http::field::content_type, content_type_for(file_->path.filename().string()));
  head.set(http::field::content_length, std::to_string(range.length));
  const bool keep_alive = request.keep_alive();
  if (!keep_alive) head.set(http::field::connection, "close");
  const bool head_only = request.method() == http::verb::head;
  write_raw(head_text(head), [this, range, head_only, keep_alive](error_code error) {
    if (error) return close();
    if (head_only || range.length == 0) {
      file_.reset();
      return on_sent(keep_alive, error);
    }
    chunk_.resize(kFileChunk);
    send_file_chunk(file_->file.get(), range.first, range.length);
  });
}

void Connection::send_file_chunk(int fd, std::uint64_t offset, std::uint64_t remaining) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunk_.size()));
  const ssize_t got = ::pread(fd, chunk_.data(), want, static_cast<off_t>(offset));
  // A file that shrank or fails to read cannot keep its promised length: hang up.
  if (got <= 0) {
    file_.reset();
    return close();
  }
  const auto count = static_cast<std::size_t>(got);
  stream_.expires_after(kWriteDeadline);
  asio::async_write(stream_, asio::buffer(chunk_.data(), count),
                    [this, self = shared_from_this(), fd, offset, remaining, count](error_code error, std::size_t) {
                      if (error) {
                        file_.reset();
                        return close();
                      }
                      if (remaining == count) {
                        file_.reset();
                        chunk_ = {};
                        return on_sent(parser_->get().keep_alive(), error);
                      }
                      send_file_chunk(fd, offset + count, remaining - count);
                    });
}

void Connection::serve_page() {
  const Request& request = parser_->get();
  std::string_view raw_path = request.target();
  raw_path = raw_path.substr(0, raw_path.find('?'));
  if (raw_path == kBridgeScriptPath) {
    Response response(http::status::ok, request.version());
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::content_type, "text/javascript");
    response.body() = std::string(bridge_script());
    return send(std::move(response));
  }
  const PageFiles::File* file = server_.pages.find(percent_decode(raw_path).value_or(std::string(raw_path)));
  if (file == nullptr) return send_text(http::status::not_found, "Not Found");
  Response response(http::status::ok, request.version());
  response.set(http::field::content_type, file->content_type);
  if (file->content_security_policy) response.set(kContentSecurityPolicy, *file->content_security_policy);
  if (server_.pages.serves_stored(*file)) {
    response.set(http::field::vary, "Accept-Encoding");
    if (accepts_brotli(request[http::field::accept_encoding])) {
      response.set(http::field::content_encoding, "br");
      response.body().assign(reinterpret_cast<const char*>(file->stored.data()), file->stored.size());
      return send(std::move(response));
    }
  }
  // Copied per answer; the page's files are small and an answer is dropped once sent.
  response.body() = server_.pages.plain(*file);
  send(std::move(response));
}

// --- the server ------------------------------------------------------------

HeadlessServer::Impl::~Impl() {
  mailbox->close();
  events.set_listener(nullptr);
  io.stop();
  // Streams and waiting answers hold connections whose sockets belong to the
  // event loop: drop them while it still exists.
  answers.clear();
  calling.clear();
  for (auto& stream : streams) stream->close();
  streams.clear();
}

void HeadlessServer::Impl::accept() {
  acceptor.async_accept([this](error_code error, tcp::socket socket) { on_accept(error, std::move(socket)); });
}

void HeadlessServer::Impl::on_accept(error_code error, tcp::socket socket) {
  if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
  if (error) {
    // Out of descriptors: give the connections that are ending time to go.
    accept_pause.expires_after(std::chrono::milliseconds(50));
    accept_pause.async_wait([this](error_code e) {
      if (!e) accept();
    });
    return;
  }
  make_room();
  error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<Connection>(*this, std::move(socket))->start();
  accept();
}

void HeadlessServer::Impl::make_room() {
  while (registry->live >= connection_limit && !registry->waiting.empty()) {
    if (auto oldest = registry->waiting.front().lock()) {
      oldest->shed();
    } else {
      registry->waiting.pop_front();
    }
  }
}

void HeadlessServer::Impl::pump() {
  // Copied: a stream that ends while sending leaves the list.
  const auto open_streams = streams;
  for (const auto& stream : open_streams) stream->send_events();
  release_answers();
}

void HeadlessServer::Impl::release_answers() {
  const auto now = Clock::now();
  while (!answers.empty()) {
    const PendingAnswer& first = answers.front();
    if (now < first.deadline && !events.wait_until_sent(first.emitted, std::chrono::milliseconds(0))) break;
    PendingAnswer ready = std::move(answers.front());
    answers.pop_front();
    ready.connection->send_answer(std::move(ready.reply), ready.emitted);
  }
  arm_answer_timer();
}

void HeadlessServer::Impl::hand_back_memory_at_rest() {
  // Each large answer moves the moment on; a cancelled wait does nothing.
  rest_timer.expires_after(kRestAfterLargeAnswers);
  rest_timer.async_wait([](error_code error) {
    if (!error) ::malloc_trim(0);
  });
}

void HeadlessServer::Impl::arm_answer_timer() {
  if (answers.empty()) return;
  answer_timer.expires_at(answers.front().deadline);
  answer_timer.async_wait([this](error_code error) {
    if (!error) release_answers();
  });
}

HeadlessServer::HeadlessServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HeadlessServer::~HeadlessServer() { stop(); }

Result<std::unique_ptr<HeadlessServer>> HeadlessServer::bind(HeadlessConfig config, CommandQueue& commands,
                                                             EventHub& events) {
  auto impl = std::make_unique<Impl>(std::move(config), commands, events);
  std::error_code error;
  impl->canonical_root = std::filesystem::canonical(impl->config.data_root, error);
  if (error) return fail(app_error_from_io(error, impl->config.data_root.string()));
  impl->connection_limit = usable_connection_count();
  if (impl->config.max_connections != 0) impl->connection_limit = std::min(impl->connection_limit, impl->config.max_connections);

  error_code bind_error;
  const tcp::endpoint endpoint(asio::ip::make_address_v4(kLoopback), static_cast<std::uint16_t>(impl->config.port));
  impl->acceptor.open(endpoint.protocol(), bind_error);
  // No SO_REUSEPORT: it would let another program of the same user bind our
  // port and be handed some of our connections.
  if (!bind_error) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), bind_error);
  if (!bind_error) impl->acceptor.bind(endpoint, bind_error);
  if (!bind_error) impl->acceptor.listen(kListenBacklog, bind_error);
  if (bind_error || impl->config.port < 0 || impl->config.port > 65535) {
    return fail(new_app_error(ErrorCode::Internal,
                              fmt::format("The headless host could not listen on {}:{}.", kLoopback, impl->config.port)));
  }
  impl->port = impl->acceptor.local_endpoint().port();
  impl->expected_host = fmt::format("{}:{}", kLoopback, impl->port);
  impl->mailbox->io = &impl->io;
  events.set_listener([mailbox = impl->mailbox, server = impl.get()] {
    mailbox->post([server] { server->pump(); });
  });
  return std::unique_ptr<HeadlessServer>(new HeadlessServer(std::move(impl)));
}

int HeadlessServer::port() const { return impl_->port; }

std::string HeadlessServer::page_address() const {
  return fmt::format("http://{}/?token={}", impl_->expected_host, percent_encode_component(impl_->config.token));
}

bool HeadlessServer::run() {
  impl_->accept();
  impl_->io.run();
  return true;
}

void HeadlessServer::stop() {
  impl_->events.close();
  impl_->io.stop();
}

}  // namespace tamber
