// Plain sockets to a server of the tests on the loopback address, for tests
// that must see exactly what crosses the connection (hang-ups, floods, held
// connections) rather than what an HTTP client makes of it.
#pragma once

#include <string_view>

namespace tamber::testing {

/// A connected socket to 127.0.0.1:`port`, or -1 when the connection fails.
int connect_to_loopback(int port);

/// Sends every byte; false once the peer is gone.
bool send_all(int client, std::string_view bytes);

}  // namespace tamber::testing
