/*
 * Answers requests for data files, which are streamed in pieces from an open descriptor, and for
 * page files, which are sent whole from memory. For a data file, serve_asset writes the head
 * through write_raw, whose callback starts send_file_chunk; that function calls itself after each
 * write until the range is done. The open file and the current piece are members because they must
 * outlast the functions that start the writes. A finished answer reaches on_sent, which reads the
 * next request or closes the connection.
 */
#include "host/headless/detail/server_parts.h"

#include <unistd.h>

#include <fmt/format.h>

#include "app/app_protocol.h"
#include "host/bridge_script.h"
#include "host/byte_range.h"
#include "host/percent_encoding.h"

namespace tamber::headless {
namespace {

constexpr std::string_view kContentSecurityPolicy = "Content-Security-Policy";

}  // namespace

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
  // The refusal still states the full size, so the file is dropped only after that header is
  // written.
  if (range.kind == ByteRangeChoice::Kind::Unsatisfiable) {
    Response refusal(http::status::range_not_satisfiable, request.version());
    refusal.set(http::field::content_range, fmt::format("bytes */{}", file_->size));
    file_.reset();
    refusal.set(http::field::cache_control, "no-store");
    return send(std::move(refusal));
  }
  head.result(range.kind == ByteRangeChoice::Kind::Partial ? http::status::partial_content : http::status::ok);
  if (range.kind == ByteRangeChoice::Kind::Partial) {
    // The last position is inclusive: 50 bytes from offset 100 of a 1000-byte file give "bytes
    // 100-149/1000".
    head.set(http::field::content_range,
             fmt::format("bytes {}-{}/{}", range.first, range.first + range.length - 1, file_->size));
  }
  head.set(http::field::content_type, content_type_for(file_->path.filename().string()));
  // This is the length of the chosen range, and a HEAD request is told the same number though no
  // body follows.
  head.set(http::field::content_length, std::to_string(range.length));
  const bool keep_alive = request.keep_alive();
  if (!keep_alive) head.set(http::field::connection, "close");
  const bool head_only = request.method() == http::verb::head;
  // Capturing this alone is enough, since write_raw's own handler holds a shared pointer to the
  // connection while it calls back.
  write_raw(head_text(head), [this, range, head_only, keep_alive](error_code error) {
    if (error) return close();
    // An empty file must end here: pread would return 0 for it, which send_file_chunk takes for a
    // failure.
    if (head_only || range.length == 0) {
      file_.reset();
      return on_sent(keep_alive, error);
    }
    chunk_.resize(kFileChunk);
    send_file_chunk(file_->file.get(), range.first, range.length);
  });
}

void Connection::send_file_chunk(int fd, std::uint64_t offset, std::uint64_t remaining) {
  // With pieces of 256 KiB, a range of 600 KiB goes out as 256, 256 and 88.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunk_.size()));
  const ssize_t got = ::pread(fd, chunk_.data(), want, static_cast<off_t>(offset));
  // A file that shrank or fails to read cannot keep its promised length: hang up.
  if (got <= 0) {
    file_.reset();
    return close();
  }
  const auto count = static_cast<std::size_t>(got);
  // The deadline starts anew for each piece, so a slow reader that keeps taking data can finish a
  // long file.
  stream_.expires_after(kWriteDeadline);
  asio::async_write(stream_, asio::buffer(chunk_.data(), count),
                    [this, self = shared_from_this(), fd, offset, remaining, count](error_code error, std::size_t) {
                      if (error) {
                        file_.reset();
                        return close();
                      }
                      // Progress is counted by the bytes actually read, so a short read only leads
                      // to one more round.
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
  // Without a query, find gives npos and substr keeps the whole path.
  raw_path = raw_path.substr(0, raw_path.find('?'));
  if (raw_path == kBridgeScriptPath) {
    Response response(http::status::ok, request.version());
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::content_type, "text/javascript");
    response.body() = std::string(bridge_script());
    return send(std::move(response));
  }
  // A path with a broken escape is looked up as it was sent.
  const PageFiles::File* file = server_.pages.find(percent_decode(raw_path).value_or(std::string(raw_path)));
  if (file == nullptr) return send_text(http::status::not_found, "Not Found");
  Response response(http::status::ok, request.version());
  response.set(http::field::content_type, file->content_type);
  if (file->content_security_policy) response.set(kContentSecurityPolicy, *file->content_security_policy);
  if (server_.pages.serves_stored(*file)) {
    // Set for the plain answer too, so that a cache keeps the two encodings apart.
    response.set(http::field::vary, "Accept-Encoding");
    if (accepts_brotli(request[http::field::accept_encoding])) {
      response.set(http::field::content_encoding, "br");
      // The stored bytes are already compressed and go out unchanged, which spares unpacking them.
      response.body().assign(reinterpret_cast<const char*>(file->stored.data()), file->stored.size());
      return send(std::move(response));
    }
  }
  // Copied per answer; the page's files are small and an answer is dropped once sent.
  response.body() = server_.pages.plain(*file);
  send(std::move(response));
}

}  // namespace tamber::headless
