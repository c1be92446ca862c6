#include "host/headless/headless_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>
#include <httplib.h>

#include "app/app_protocol.h"
#include "app/invoke_key.h"
#include "core/read_file.h"
#include "host/body_arguments.h"
#include "host/bridge_script.h"
#include "host/facility_calls.h"
#include "host/asset_files.h"
#include "host/percent_encoding.h"

namespace tamber {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::string_view kTokenHeader = "X-Tamber-Token";
// Streams send a comment this often so that a page that has gone away is noticed.
constexpr std::chrono::seconds kKeepAliveInterval{15};
// A page that does not read its stream must not hold answers back for long.
constexpr std::chrono::seconds kEventFlushTimeout{2};
// Far above any argument object the page sends (a whole manifest included), so
// that no request body can take the memory of the process.
constexpr std::size_t kMaxRequestBody = 16 * 1024 * 1024;
// The request line and headers together; the page's own stay far below.
constexpr std::size_t kMaxRequestHead = 64 * 1024;
constexpr int kSocketWaitMs = 5000;
// Every open page holds one worker for its event stream, so keep enough for a
// few pages and their concurrent calls.
constexpr std::size_t kWorkerThreads = 16;

bool socket_ready(socket_t socket, short events) {
  pollfd entry{socket, events, 0};
  return ::poll(&entry, 1, kSocketWaitMs) > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

void socket_address(socket_t socket, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int got = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0 || address.ss_family != AF_INET) return;
  const auto& in = reinterpret_cast<const sockaddr_in&>(address);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  ip = text;
  port = ntohs(in.sin_port);
}

// One connection's bytes, as the library reads them, with a budget: the head
// (up to the first empty line) may take kMaxRequestHead bytes, the body
// kMaxRequestBody. The library bounds each header line but not their number,
// so without this a client could send headers until memory runs out, long
// before any check of ours sees the request.
class BoundedStream final : public httplib::Stream {
 public:
  explicit BoundedStream(socket_t socket) : socket_(socket) {}

  bool is_readable() const override { return socket_ready(socket_, POLLIN); }
  bool is_writable() const override { return socket_ready(socket_, POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    std::size_t& budget = in_head_ ? head_budget_ : body_budget_;
    if (budget == 0 || !is_readable()) return -1;
    // The head is read a byte at a time by the library, so its end is seen exactly.
    const ssize_t got = ::recv(socket_, ptr, std::min(size, budget), 0);
    if (got <= 0) return got;
    budget -= static_cast<std::size_t>(got);
    for (ssize_t i = 0; in_head_ && i < got; ++i) {
      last_four_ = (last_four_ << 8) | static_cast<unsigned char>(ptr[i]);
      if (last_four_ == 0x0d0a0d0a) in_head_ = false;
    }
    return got;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(socket_, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { socket_address(socket_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { socket_address(socket_, false, ip, port); }
  socket_t socket() const override { return socket_; }

 private:
  socket_t socket_;
  bool in_head_ = true;
  std::uint32_t last_four_ = 0;
  std::size_t head_budget_ = kMaxRequestHead;
  std::size_t body_budget_ = kMaxRequestBody;
};

// One request per connection, read through a BoundedStream. Connections are
// loopback and cheap, so keeping them alive buys nothing worth a second budget.
class BoundedServer final : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t socket) override {
    BoundedStream stream(socket);
    bool connection_closed = false;
    const bool served = process_request(stream, true, connection_closed, nullptr);
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return served;
  }
};

void answer_json(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(json, "application/json");
}

void answer_text(httplib::Response& response, int status, std::string_view text) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(std::string(text), "text/plain; charset=utf-8");
}

// The part of the request's own address after `prefix`, still percent-encoded:
// the server's decoded path would decode a second time whatever we decode.
std::string_view raw_path_after(const httplib::Request& request, std::string_view prefix) {
  std::string_view target = request.target;
  target = target.substr(0, target.find('?'));
  if (!target.starts_with(prefix)) return {};
  return target.substr(prefix.size());
}

CommandArguments arguments_of(const httplib::Request& request) {
  const std::string type = request.get_header_value("Content-Type");
  if (type.starts_with("application/octet-stream")) return CommandArguments::from_bytes(request.body);
  return arguments_from_json_body(request.body);
}

}  // namespace

std::string with_bridge_script(std::string_view html) {
  const std::string tag = fmt::format("<script src=\"{}\"></script>", kBridgeScriptPath);
  // A classic script runs before the page's module, which is deferred, so the
  // bridge is in place when the page starts.
  const auto head_end = html.find("</head>");
  std::string page(html);
  if (head_end == std::string_view::npos) return tag + page;
  page.insert(head_end, tag);
  return page;
}

struct HeadlessServer::Impl {
  Impl(HeadlessConfig config, CommandQueue& commands, EventHub& events)
      : config(std::move(config)), commands(commands), events(events) {}

  bool token_matches(std::string_view presented) const { return invoke_key_matches(config.token, presented); }
  // The library percent-decodes header values, and a Z85 token may hold "%"
  // followed by two hex digits; a token sent as it is arrives in that decoded
  // form, one sent percent-encoded arrives whole. Both are compared, always.
  bool header_token_matches(std::string_view presented) const {
    const bool whole = invoke_key_matches(config.token, presented);
    const bool decoded = invoke_key_matches(token_as_header_decodes, presented);
    return whole | decoded;
  }
  void install_routes();

  HeadlessConfig config;
  std::string token_as_header_decodes = httplib::detail::decode_url(config.token, false);
  CommandQueue& commands;
  EventHub& events;
  std::filesystem::path canonical_root;
  int port = 0;
  std::string expected_host;
  BoundedServer server;
};

void HeadlessServer::Impl::install_routes() {
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  // The library's default also sets SO_REUSEPORT, which lets another program of
  // the same user bind our port and be handed some of our connections.
  server.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_payload_max_length(kMaxRequestBody);
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

  // A page of another site that a name resolves to loopback (DNS rebinding)
  // arrives under its own Host; only our own address is served.
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value_count("Host") != 1 || request.get_header_value("Host") != expected_host) {
      answer_text(response, 403, "Forbidden");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The library bounds a body by its declared length only; a chunked body
    // could grow without end, and the page never sends one.
    if (request.has_header("Transfer-Encoding")) {
      response.set_header("Connection", "close");
      answer_text(response, 411, "Length Required");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Post(R"(/ipc/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    if (!header_token_matches(request.get_header_value(std::string(kTokenHeader).c_str()))) {
      answer_text(response, 401, "Unauthorized");
      return;
    }
    const std::string_view encoded_name = raw_path_after(request, "/ipc/");
    CommandCall call{percent_decode(encoded_name).value_or(std::string(encoded_name)), arguments_of(request)};
    CommandReply reply = is_facility_call(call.name) ? answer_facility_call(call, "main", PageOrigin::Own)
                                                     : commands.call(std::move(call));
    // The page must see a command's events before its answer (an install
    // dialog stops listening once the answer is in).
    const std::uint64_t emitted = events.last_sequence();
    events.wait_until_sent(emitted, kEventFlushTimeout);
    // The bridge holds the answer back until its stream has handed over the
    // events up to this number: two connections keep no order between them.
    response.set_header("X-Tamber-Events", std::to_string(emitted));
    answer_json(response, reply.outcome == CommandReply::Outcome::Resolved ? 200 : 400, reply.json);
  });

  server.Get("/events", [this](const httplib::Request& request, httplib::Response& response) {
    if (!token_matches(request.get_param_value("token"))) {
      answer_text(response, 401, "Unauthorized");
      return;
    }
    // Subscribed before the headers go out, so a page that saw the stream open
    // receives every event emitted after that.
    auto subscription = events.subscribe();
    response.set_header("Cache-Control", "no-store");
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, subscription, greeted = false](std::size_t, httplib::DataSink& sink) mutable {
          if (!greeted) {
            greeted = true;
            const std::string hello = sse_sequence_frame(subscription->start());
            return sink.write(hello.data(), hello.size());
          }
          auto next = events.next(*subscription,
                                  std::chrono::duration_cast<std::chrono::milliseconds>(kKeepAliveInterval));
          if (next) {
            const std::string frame = sse_frame(*next);
            if (!sink.write(frame.data(), frame.size())) return false;
            events.mark_sent(*subscription, next->sequence);
            return true;
          }
          if (next.error() == EventHub::WaitEnd::Timeout) {
            const std::string_view ping = ": keep-alive\n\n";
            return sink.write(ping.data(), ping.size());
          }
          sink.done();
          return true;
        },
        [this, subscription](bool) { events.unsubscribe(subscription); });
  });

  server.Get(R"(/asset/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
    if (!token_matches(request.get_param_value("token"))) {
      answer_text(response, 401, "Unauthorized");
      return;
    }
    const auto file = resolve_asset_file(canonical_root, raw_path_after(request, "/asset/"));
    std::optional<std::string> body = file ? read_whole_file(*file) : std::nullopt;
    if (!body) {
      answer_text(response, 404, "Not Found");
      return;
    }
    // A data file opened as a document (an SVG, say) must not run script with
    // this origin's rights.
    response.set_header("Content-Security-Policy", "sandbox; default-src 'none'; style-src 'unsafe-inline'");
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::move(*body), std::string(content_type_for(file->filename().string())));
  });

  server.Get(std::string(kBridgeScriptPath), [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(bridge_script()), "text/javascript");
  });

  server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    auto page = serve_app_asset(config.assets, request.path, config.content_security_policy);
    if (!page) {
      answer_text(response, 404, "Not Found");
      return;
    }
    if (page->content_security_policy) {
      response.set_header("Content-Security-Policy", *page->content_security_policy);
      page->body = with_bridge_script(page->body);
    }
    response.set_content(std::move(page->body), page->content_type);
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

  impl->install_routes();
  if (impl->config.port == 0) {
    impl->port = impl->server.bind_to_any_port(kLoopback);
  } else if (impl->server.bind_to_port(kLoopback, impl->config.port)) {
    impl->port = impl->config.port;
  }
  if (impl->port <= 0) {
    return fail(new_app_error(ErrorCode::Internal,
                              fmt::format("The headless host could not listen on {}:{}.", kLoopback, impl->config.port)));
  }
  impl->expected_host = fmt::format("{}:{}", kLoopback, impl->port);
  return std::unique_ptr<HeadlessServer>(new HeadlessServer(std::move(impl)));
}

int HeadlessServer::port() const { return impl_->port; }

std::string HeadlessServer::page_address() const {
  return fmt::format("http://{}/?token={}", impl_->expected_host, percent_encode_component(impl_->config.token));
}

bool HeadlessServer::run() { return impl_->server.listen_after_bind(); }

void HeadlessServer::stop() {
  impl_->events.close();
  impl_->server.stop();
}

}  // namespace tamber
