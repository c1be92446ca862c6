#include "host/headless/detail/server_parts.h"

namespace tamber::headless {
namespace {

// Streams send a comment this often so that a page that has gone away is noticed.
constexpr std::chrono::seconds kKeepAliveInterval{15};

}  // namespace

// A write's completion can be queued with success just before the page's
// hang-up ends the stream (end_stream drops the subscription and closes the
// socket), so every completion handler looks whether the stream still runs
// before it touches anything of it.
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
    if (stream_ended_) return;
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
    if (stream_ended_) return;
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
        if (stream_ended_) return;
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

}  // namespace tamber::headless
