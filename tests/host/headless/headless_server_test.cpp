/*
 * Drives a HeadlessServer over real loopback sockets and checks some of its helper functions
 * directly. The base fixture binds the server to a port chosen by the system, opens the command
 * queue and runs the server on a thread of its own; tests then talk to it through httplib or,
 * where the exact bytes or the state of a connection matter, through raw sockets. Derived fixtures
 * set their limit, commands or state first and call the base SetUp last, because that is where the
 * server and the queue receive them.
 */
#include "host/headless/headless_server.h"

#include <brotli/encode.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "app/app_protocol.h"
#include "app/commands/catalogue_commands.h"
#include "catalogue/catalog_query.h"
#include "core/utf.h"
#include "host/percent_encoding.h"
#include "host/headless/page_files.h"
#include "support/fake_host.h"
#include "support/loopback_socket.h"
#include "support/pack_records.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

namespace tamber {
namespace {

// Compresses a text into the form in which the page files are stored. The size goes in as the room
// available and comes back as the length written, to which the buffer is then cut.
std::vector<unsigned char> brotli(std::string_view plain) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(plain.size()) + 64);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const std::uint8_t*>(plain.data()), &size, out.data());
  out.resize(size);
  return out;
}

constexpr std::string_view kPage = "<html><head><script type=\"module\" src=\"/app.js\"></script></head></html>";
constexpr std::string_view kScript = "console.log('the page');";
// Objects at this level are initialised from top to bottom, so the stored bytes must stay above
// the table built from them.
const std::vector<unsigned char> kStoredPage = brotli(kPage);
const std::vector<unsigned char> kStoredScript = brotli(kScript);
const EmbeddedAsset kAssets[] = {{"/index.html", kStoredPage}, {"/app.js", kStoredScript}};

TEST(HeadlessServer, AddsTheBridgeScriptBeforeThePageScripts) {
  // The bridge stands after the module script in the text yet runs before it: browsers put off
  // module scripts until the document is parsed, while a plain script runs where it is met.
  EXPECT_EQ(with_bridge_script("<html><head><script type=\"module\" src=\"/assets/a.js\"></script></head></html>"),
            "<html><head><script type=\"module\" src=\"/assets/a.js\"></script><script "
            "src=\"/__tamber/bridge.js\"></script></head></html>");
  // Without a head to put it in, the script goes in front of everything.
  EXPECT_EQ(with_bridge_script("<p>x</p>"), "<script src=\"/__tamber/bridge.js\"></script><p>x</p>");
}

TEST(HeadlessServer, TellsWhetherABrowserTakesBrotli) {
  // A quality of zero means "not acceptable" in HTTP, however many decimals it is written with.
  // The coding is called br in either case of letters; "brotli" is not its name.
  const struct {
    const char* header;
    bool accepted;
  } kCases[] = {{"gzip, deflate, br", true}, {"br;q=0.5", true}, {"BR", true},      {"br;q=0", false},
                {"br; q=0.000", false},      {"gzip", false},     {"brotli", false}, {"", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(accepts_brotli(c.header), c.accepted);
  }
}

int connect_to(int port) {
  const int client = testing::connect_to_loopback(port);
  // A fatal check cannot be used in a function that returns a value, so a failed connection is
  // only recorded here and the negative descriptor still goes back to the caller.
  EXPECT_GE(client, 0);
  return client;
}

// Reads until `marker` has arrived, the peer hangs up or 10 s pass.
std::string read_until(int client, std::string_view marker, std::string text = {}) {
  char buffer[4096];
  // The whole text is searched again after each read, since a marker may arrive split over two of
  // them. Bytes that came in behind the marker stay in the result.
  while (text.find(marker) == std::string::npos) {
    pollfd entry{client, POLLIN, 0};
    // The limit applies to each wait, so it starts anew whenever bytes arrive.
    if (::poll(&entry, 1, 10000) <= 0) break;
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// A running server on a free port over a temporary data root, with no commands
// and a two-file page.
class HeadlessServerRunning : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bound = HeadlessServer::bind(HeadlessConfig{0, "token", root_, "default-src 'self'",
                                                     AssetTable(kAssets, "'sha256-x'"), max_connections_},
                                      commands_, events_);
    ASSERT_TRUE(bound) << bound.error().message;
    server_ = std::move(*bound);
    commands_.open(state_);
    port_ = server_->port();
    // Running the server blocks until it is stopped, hence the separate thread; the port is read
    // before that thread starts.
    serving_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    // The order matters: stopping lets run() return, joining waits for that, and only then may the
    // server be destroyed, with no thread left inside it.
    server_->stop();
    serving_.join();
    server_.reset();
  }

  // Each call gives a new client and therefore a new connection. Bodies are left compressed,
  // because a test compares them with the stored bytes.
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    client.set_decompress(false);
    return client;
  }
  // The blank line that ends a request head is left out, so that callers can add headers; they
  // must then add it themselves.
  std::string head_for(std::string_view target) const {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  }

  // Members are built from top to bottom: root_ is read from dir_, and commands_ is built from
  // table_ and host_, so each has to stay below what it uses.
  testing::TempDir dir_;
  const std::filesystem::path root_ = dir_.path();
  FakeHost host_;
  EventHub events_;
  CommandTable table_;  // filled in, where a test needs commands, before SetUp()
  AppState* state_ = nullptr;
  CommandQueue commands_{table_, host_.services()};
  std::unique_ptr<HeadlessServer> server_;
  int port_ = 0;
  std::thread serving_;
  // Zero does not mean that no connection is allowed: with it, a test below holds 240 of them open
  // at once.
  std::size_t max_connections_ = 0;
};

class HeadlessServerFlooded : public HeadlessServerRunning {
 protected:
  void SetUp() override {
    max_connections_ = 16;
    HeadlessServerRunning::SetUp();
  }
};

// Past the limit, the connections that waited longest for a request are closed
// to make room, one for each newcomer, and the host goes on answering.
TEST_F(HeadlessServerFlooded, ShedsTheOldestIdleConnectionsAndGoesOnAnswering) {
  std::vector<int> held;
  // With room for 16, at least 48 of these 64 have to be closed.
  for (int i = 0; i < 64; ++i) held.push_back(connect_to(port_));
  for (int round = 0; round < 3; ++round) {
    const auto answer = client().Post("/ipc/nothing", {{"X-Tamber-Token", "token"}}, "{}", "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    // No such command exists, but 400 is still an answer, which is all that is asked for here.
    EXPECT_EQ(answer->status, 400);
  }
  // The newest idle connections were kept, the oldest closed.
  char byte = 0;
  pollfd newest{held.back(), POLLIN, 0};
  // Nothing to read for 200 ms means neither data nor a hang-up, so this connection is still open.
  EXPECT_EQ(::poll(&newest, 1, 200), 0);
  pollfd oldest{held.front(), POLLIN, 0};
  ASSERT_EQ(::poll(&oldest, 1, 5000), 1);
  // A closed connection becomes readable and then yields 0, or an error if it was reset; either
  // will do.
  EXPECT_LE(::recv(held.front(), &byte, 1, 0), 0);
  for (const int socket : held) ::close(socket);
}

// The catalogue commands over a catalogue whose whole answer is large.
class HeadlessServerSearching : public HeadlessServerRunning {
 protected:
  void SetUp() override {
    // The descriptions alone come to 200 times 4000, or 800,000 characters.
    for (int i = 0; i < 200; ++i) {
      PackRecord record = testing::pack_record(fmt::format("pack-{:03}", i));
      record.manifest.description = std::string(4000, 'd');
      testing::store_pack(catalogue_.state(), record);
    }
    for (CommandSpec& spec : catalogue_commands()) table_.add(std::move(spec));
    state_ = &catalogue_.state();
    HeadlessServerRunning::SetUp();
  }

  // This is destroyed before the members of the base fixture, but by then TearDown has stopped the
  // server and joined its thread.
  testing::TestState catalogue_;
};

// An answer of megabytes written into memory fresh from the system pays a page
// fault for each of its pages, which costs more than writing it: each large
// answer is written into the text of one sent before it, whatever its length.
TEST_F(HeadlessServerSearching, WritesEachLargeAnswerIntoTheTextOfOneSentBefore) {
  httplib::Client calls = client();
  calls.set_keep_alive(true);  // the next call is read once the answer before it has gone out
  // The text "pack-1" occurs in pack-100 to pack-199 only, half of the catalogue, so the search
  // can give an answer of another length than the two full listings.
  const CatalogQuery queries[] = {{}, {.search = "pack-1"}, {.sort = "name"}};
  for (const CatalogQuery& query : queries) {
    const std::string body = R"({"query":)" + write_json_text(query) + "}";
    SCOPED_TRACE(body);
    const auto answer = calls.Post("/ipc/catalog_search", {{"X-Tamber-Token", "token"}}, body, "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    ASSERT_EQ(answer->status, 200);
    // The same query is run directly on the database, past the server, to have a text to compare
    // the body with.
    const auto fresh = query_catalog_json(catalogue_.state().db, query);
    ASSERT_TRUE(fresh);
    // The count at the end says something about reuse only if the answers are long enough to be
    // kept.
    EXPECT_GE(fresh->text.size(), kSmallestKeptAnswerText);
    EXPECT_EQ(answer->body, fresh->text);
  }
  // Three answers were sent but one text was made, so the second and third were written into the
  // first one's.
  EXPECT_EQ(commands_.answer_texts().made(), 1u);
}

TEST_F(HeadlessServerRunning, KeepsItsPortToItself) {
  // Another socket asking to share the port must be refused, or the kernel
  // would hand it some of the page's connections.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  // Linux lets two sockets share a port this way only if both have asked for it, so the bind below
  // would succeed if the server's socket had set the option too.
  const int yes = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(other);
}

TEST_F(HeadlessServerRunning, CutsOffARequestWhoseHeadersNeverEnd) {
  const std::string head = head_for("/__tamber/bridge.js");

  // Header lines without end: the host must hang up long before they fill its memory.
  const int flooding = connect_to(port_);
  // A failed send is the sign that the host has hung up.
  bool cut_off = !testing::send_all(flooding, head);
  const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
  std::string block;
  // A line is 10 + 1000 + 2 = 1012 bytes, so a block holds 259,072 bytes and 128 blocks come to
  // about 31.6 MiB.
  for (int i = 0; i < 256; ++i) block += line;
  for (int sent = 0; !cut_off && sent < 128; ++sent) cut_off = !testing::send_all(flooding, block);  // up to 32 MiB
  EXPECT_TRUE(cut_off);
  ::close(flooding);

  // An ordinary request is still served.
  const int ordinary = connect_to(port_);
  // This sends the same head as the flood, so the one thing that differs is that it comes to an
  // end.
  ASSERT_TRUE(testing::send_all(ordinary, head + "Connection: close\r\n\r\n"));
  const std::string answer = read_until(ordinary, "\r\n\r\n");
  ::close(ordinary);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 200);
}

// Idle connections, connections that send half a request and stop, and open
// event streams cost no thread: a command is still answered while all of them wait.
TEST_F(HeadlessServerRunning, AnswersCommandsWhileConnectionsIdleTrickleAndStream) {
  std::vector<int> held;
  for (int i = 0; i < 200; ++i) held.push_back(connect_to(port_));
  for (int i = 0; i < 16; ++i) {
    held.push_back(connect_to(port_));
    // The request breaks off in the middle of the word Host, and nothing more is sent.
    ASSERT_TRUE(testing::send_all(held.back(), "POST /ipc/app_bootstrap HTTP/1.1\r\nHo"));
  }
  for (int i = 0; i < 24; ++i) {
    held.push_back(connect_to(port_));
    ASSERT_TRUE(testing::send_all(held.back(), head_for("/events?token=token") + "\r\n"));
    // Waiting for the first sequence frame makes sure that the stream is really open before the
    // calls begin.
    ASSERT_NE(read_until(held.back(), "tamber://sequence").find("200 OK"), std::string::npos);
  }

  for (int call = 0; call < 5; ++call) {
    const auto answer = client().Post("/ipc/nothing", {{"X-Tamber-Token", "token"}}, "{}", "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 400);
    // The body is a JSON string, so the quotes belong to it.
    EXPECT_EQ(answer->body, "\"Command nothing not found\"");
  }
  for (const int socket : held) ::close(socket);
}

// A connection that does not finish its request head within the deadline is
// hung up on, so a slow client is not waited for.
TEST_F(HeadlessServerRunning, HangsUpOnARequestHeadThatNeverEnds) {
  const int slow = connect_to(port_);
  ASSERT_TRUE(testing::send_all(slow, "GET / HTTP/1.1\r\n"));
  char byte = 0;
  pollfd entry{slow, POLLIN, 0};
  // The wait is longer than the server's deadline must be. Reading 0 bytes afterwards means that
  // the connection was closed in order and without any answer.
  ASSERT_EQ(::poll(&entry, 1, 15000), 1);
  EXPECT_EQ(::recv(slow, &byte, 1, 0), 0);
  ::close(slow);
}

TEST_F(HeadlessServerRunning, RefusesForeignAndUnsignedRequests) {
  testing::write_file(root_ / "file.txt", "data");
  const std::string asset = "/asset/" + percent_encode_component((root_ / "file.txt").string());
  // Each request is wrong in one respect, so its status can have only that cause. The token
  // "tokem" has the right length and differs in its last letter alone, which a shorter comparison
  // would miss. The oversized call announces 99,999,999 bytes but sends none, so it has to be
  // refused on its header, without waiting for the body.
  const struct {
    const char* name;
    std::string request;
    const char* status_line;
  } kCases[] = {
      {"foreign host", "GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(port_) + "\r\n\r\n", "403"},
      {"two hosts", head_for("/") + "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n", "403"},
      {"no host", "GET / HTTP/1.1\r\n\r\n", "403"},
      {"call without token", "POST /ipc/nothing HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                 "\r\nContent-Length: 2\r\n\r\n{}", "401"},
      {"call with another token", "POST /ipc/nothing HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                      "\r\nX-Tamber-Token: tokem\r\nContent-Length: 2\r\n\r\n{}", "401"},
      {"chunked call", "POST /ipc/nothing HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                           "\r\nX-Tamber-Token: token\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       "411"},
      {"oversized call", "POST /ipc/nothing HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                             "\r\nX-Tamber-Token: token\r\nContent-Length: 99999999\r\n\r\n", "413"},
      {"events without token", head_for("/events") + "\r\n", "401"},
      {"asset without token", head_for(asset) + "\r\n", "401"},
      {"asset with another token", head_for(asset + "?token=x") + "\r\n", "401"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const int socket = connect_to(port_);
    ASSERT_TRUE(testing::send_all(socket, c.request));
    const std::string answer = read_until(socket, "\r\n\r\n");
    ::close(socket);
    EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + c.status_line)) << answer.substr(0, 100);
  }
}

TEST_F(HeadlessServerRunning, AnswersACommandNameThatIsNotUtf8WithValidJson) {
  const auto answer = client().Post("/ipc/%ff%fe", {{"X-Tamber-Token", "token"}}, "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_TRUE(is_valid_utf8(answer->body));
  // The bytes FF and FE cannot occur in UTF-8; each is replaced by U+FFFD, which is EF BF BD when
  // encoded.
  EXPECT_EQ(answer->body, "\"Command \xEF\xBF\xBD\xEF\xBF\xBD not found\"");
}

TEST_F(HeadlessServerRunning, SendsEventsToEveryOpenStream) {
  std::vector<int> streams;
  for (int i = 0; i < 3; ++i) {
    streams.push_back(connect_to(port_));
    ASSERT_TRUE(testing::send_all(streams.back(), head_for("/events?token=token") + "\r\n"));
    // A new stream first reports the number it starts from, 0 here. Waiting for that on each
    // stream makes sure all three are subscribed before the event is emitted, as earlier events
    // are not kept for them.
    const std::string opened = read_until(streams.back(), "data: 0\n\n");
    EXPECT_NE(opened.find("Content-Type: text/event-stream"), std::string::npos) << opened;
  }
  // The line break inside the payload has to come out as two data lines, which the browser joins
  // again.
  events_.emit("install://progress", "{\"a\":\n1}");
  for (const int stream : streams) {
    const std::string frames = read_until(stream, "data: 1\n\n");
    EXPECT_NE(frames.find("event: install://progress\ndata: {\"a\":\ndata: 1}\n\nevent: tamber://sequence\ndata: 1\n\n"),
              std::string::npos)
        << frames;
    ::close(stream);
  }
}

TEST_F(HeadlessServerRunning, StreamsAFileWholeOrByRange) {
  // The odd 17 bytes keep the file from ending on a round block size. The pattern repeats every
  // 251 bytes, a prime, so a block sent from the wrong place would not match.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  testing::write_file(root_ / "wallpapers/large.png", bytes);
  const std::string path = "/asset/" + percent_encode_component((root_ / "wallpapers/large.png").string()) + "?token=token";

  const auto whole = client().Get(path);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
  EXPECT_EQ(whole->get_header_value("Content-Type"), "image/png");
  // Comparing inside EXPECT_TRUE keeps a failure from printing 3 MiB.
  EXPECT_TRUE(whole->body == bytes);

  // Both ends of a range are included: 2999999 - 1000000 + 1 gives 2,000,000 bytes.
  const auto part = client().Get(path, {{"Range", "bytes=1000000-2999999"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 1000000-2999999/" + std::to_string(bytes.size()));
  EXPECT_TRUE(part->body == bytes.substr(1000000, 2000000));

  // A range without a start asks for that many bytes from the end.
  const auto tail = client().Get(path, {{"Range", "bytes=-17"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, bytes.substr(bytes.size() - 17));

  // This range begins behind the last byte, so nothing can be sent; the answer gives the real size
  // after the star.
  const auto beyond = client().Get(path, {{"Range", "bytes=99999999-"}});
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->status, 416);
  EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes */" + std::to_string(bytes.size()));

  // The token is right here; the file is refused because it lies outside the data root.
  const auto outside = client().Get("/asset/" + percent_encode_component("/etc/hostname") + "?token=token");
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->status, 404);
}

TEST_F(HeadlessServerRunning, ServesThePageFilesAsStored) {
  const auto compressed = client().Get("/app.js", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(compressed);
  EXPECT_EQ(compressed->status, 200);
  EXPECT_EQ(compressed->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(compressed->get_header_value("Content-Type"), "text/javascript");
  EXPECT_EQ(compressed->body, std::string(kStoredScript.begin(), kStoredScript.end()));

  // The script is stored compressed only, so for this client the server has to unpack it.
  const auto plain = client().Get("/app.js", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, kScript);

  // Any other path is the page, altered with the bridge and always plain.
  const auto page = client().Get("/library", {{"Accept-Encoding", "br"}});
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->has_header("Content-Encoding"));
  EXPECT_EQ(page->body, with_bridge_script(kPage));
  // The policy carries the script hash that the fixture gave to the asset table.
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"),
            policy_with_script_hashes("default-src 'self'", {"'sha256-x'"}));
}

}  // namespace
}  // namespace tamber
