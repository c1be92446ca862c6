#include "host/headless/headless_server.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

#include <fmt/format.h>

#include "host/headless/detail/server_parts.h"
#include "host/percent_encoding.h"

namespace tamber {
namespace {

using namespace headless;

constexpr const char* kLoopback = "127.0.0.1";
// A burst of connections waits in the kernel rather than being refused (the
// kernel caps it at net.core.somaxconn).
constexpr int kListenBacklog = 4096;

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
  rest_timer.async_wait([this](error_code error) {
    if (error) return;
    commands.answer_texts().let_go();
    ::malloc_trim(0);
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
