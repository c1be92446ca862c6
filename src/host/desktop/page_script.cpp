/*
 * Puts together the document-start script as text: the invoke key, the transport that uses it, the
 * shared bridge script, and a last line that removes the transport's global. The order matters,
 * since each part uses what the one before it set up.
 */
#include "host/desktop/page_script.h"

#include "host/bridge_script.h"
#include "json/writer.h"

namespace tamber::desktop {
namespace {

// window.__TAMBER_HOST__ as bridge.js expects it. Events are collected by one
// long poll at a time: the host holds each poll open until it has events.
constexpr std::string_view kTransport = R"js(
(() => {
  'use strict';
  const ipc = 'ipc://localhost/';
  const post = (path, body, signal) =>
    fetch(ipc + path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Tamber-Token': KEY },
      body,
      cache: 'no-store',
      signal,
    });
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function collect(deliver) {
    for (;;) {
      try {
        const response = await post('-/events', '');
        if (response.status !== 200) {
          await pause(1000);
          continue;
        }
        for (const { event, payload } of await response.json()) deliver(event, JSON.stringify(payload));
      } catch {
        // The page is going away, or the host is closing.
        await pause(250);
      }
    }
  }

  window.__TAMBER_HOST__ = {
    async invoke(command, body, signal) {
      const response = await post(encodeURIComponent(command), body, signal);
      return { status: response.status, text: await response.text() };
    },
    async openEvents(deliver) {
      // Every event emitted after the subscription is answered reaches this page.
      const subscribed = await post('-/events/subscribe', '');
      if (subscribed.status !== 200) throw `The Tamber event channel could not be opened (HTTP ${subscribed.status}).`;
      collect(deliver);
      return () => {};
    },
    fileUrl(path) {
      return 'asset://localhost/' + encodeURIComponent(path);
    },
  };
})();
)js";

}  // namespace

// The outer function makes `KEY` a local constant that the transport's functions close over, so it
// does not become a global of the page.
std::string desktop_page_script(std::string_view invoke_key) {
  std::string script = "(() => {\nconst KEY = ";
  // Written as a JSON string, which is also a valid JavaScript literal, so a key like `a"b` comes
  // out as `"a\"b"` and cannot end the literal early.
  JsonWriter(script).string(invoke_key);
  script += ";\n";
  script += kTransport;
  script += "})();\n";
  // Runs while `window.__TAMBER_HOST__` still exists; it has to pick the object up during this
  // run, as the line after it deletes the global.
  script += bridge_script();
  // The page needs only the bridge; the transport stays inside it.
  script += "\ndelete window.__TAMBER_HOST__;\n";
  return script;
}

}  // namespace tamber::desktop
