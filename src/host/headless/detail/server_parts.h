// The headless server's private parts, shared by its source files: the
// server's state, and one client connection, whose members live in a file per
// concern (reading and answering requests, routing and command calls, event
// streams, files and the page). Everything runs on the server's one thread.
#pragma once

// Beast's texts are std::string_view here, as everywhere else in the program.
#define BOOST_BEAST_USE_STD_STRING_VIEW 1

#include <array>
#include <deque>
#include <list>
#include <mutex>
#include <set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "app/invoke_key.h"
#include "host/asset_files.h"
#include "host/headless/headless_server.h"
#include "host/headless/page_files.h"

namespace tamber::headless {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

// A reader that takes no bytes for this long is cut off.
inline constexpr std::chrono::seconds kWriteDeadline{30};
// Above this many connections, the one that has waited longest for a request
// head is closed to make room: a flood of idle connections never shuts out a
// page's calls.
inline constexpr std::size_t kMaxConnections = 4096;
// Files are sent in pieces of this size, so a large wallpaper or video costs
// a fixed amount of memory per reader.
inline constexpr std::size_t kFileChunk = 256 * 1024;
// Once no answer this large (a catalogue of thousands of packs) has gone out
// for a while, the answer texts kept for reuse are let go and the freed memory
// is handed back to the system, so the host returns to its resting size. Not
// after every one: memory the system hands out afresh costs a page fault per
// page, which for a whole-catalogue answer takes longer than writing it, so a
// busy host keeps reusing what it has.
inline constexpr std::size_t kLargeAnswer = 1024 * 1024;
inline constexpr std::chrono::seconds kRestAfterLargeAnswers{1};

inline const std::array<std::pair<std::string_view, std::string_view>, 2> kDefaultHeaders{{
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
}};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

template <class Message>
void add_default_headers(Message& message) {
  for (const auto& [field, value] : kDefaultHeaders) message.set(field, value);
}

// Decodes every valid "%XX" and keeps any other "%" as it is.
std::string lenient_percent_decode(std::string_view text);
// The part of the request's address after `prefix`, still percent-encoded.
std::string_view raw_path_after(std::string_view target, std::string_view prefix);
std::string head_text(const http::response_header<>& header);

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

}  // namespace tamber::headless

namespace tamber {

struct HeadlessServer::Impl {
  Impl(HeadlessConfig config, CommandQueue& commands, EventHub& events)
      : config(std::move(config)), commands(commands), events(events), pages(this->config.assets, this->config.content_security_policy) {}
  ~Impl();

  bool token_matches(std::string_view presented) const { return invoke_key_matches(config.token, presented); }
  // A token sent percent-encoded (as the address carries it) is accepted in
  // its decoded form too. Both are compared, always.
  bool header_token_matches(std::string_view presented) const {
    const bool whole = invoke_key_matches(config.token, presented);
    const bool decoded = invoke_key_matches(config.token, headless::lenient_percent_decode(presented));
    return whole | decoded;
  }

  void accept();
  void on_accept(headless::error_code error, headless::tcp::socket socket);
  void make_room();
  // Sends what the event streams have waiting and releases the answers whose
  // events have all gone out (or whose wait ran out).
  void pump();
  void release_answers();
  void arm_answer_timer();
  void hand_back_memory_at_rest();
  void call_done(const std::shared_ptr<headless::Connection>& connection) { calling.erase(connection); }

  HeadlessConfig config;
  CommandQueue& commands;
  EventHub& events;
  PageFiles pages;
  std::filesystem::path canonical_root;
  int port = 0;
  std::string expected_host;
  std::size_t connection_limit = headless::kMaxConnections;

  std::shared_ptr<headless::Mailbox> mailbox = std::make_shared<headless::Mailbox>();
  std::shared_ptr<headless::ConnectionRegistry> registry = std::make_shared<headless::ConnectionRegistry>();
  headless::asio::io_context io{1};
  headless::tcp::acceptor acceptor{io};
  headless::asio::steady_timer accept_pause{io};
  headless::asio::steady_timer answer_timer{io};
  headless::asio::steady_timer rest_timer{io};
  std::vector<std::shared_ptr<headless::Connection>> streams;
  std::deque<headless::PendingAnswer> answers;
  // Connections whose command is with the worker; the worker's answer finds
  // them by a weak reference, so none is ever dropped on the worker's thread.
  std::set<std::shared_ptr<headless::Connection>> calling;
};

}  // namespace tamber

namespace tamber::headless {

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
  // response_ holds a command's answer, whose text goes back to the commands once sent.
  bool sending_answer_ = false;
  bool stream_ended_ = false;
  bool shed_ = false;
};

}  // namespace tamber::headless
