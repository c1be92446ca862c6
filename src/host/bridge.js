// The page's door to Tamber's native side: window.__TAMBER_BRIDGE__ with
//   invoke(command, args, options)
//                           -> Promise of the command's JSON result; rejects with
//                              the AppError object {code, message, hint} or with
//                              the bridge's refusal text. With options.signal
//                              aborted it rejects with the signal's reason, and an
//                              answer still on its way is neither read nor parsed;
//                              options.beforeParse(length), when given, is called
//                              once the answer's text has arrived, and the text is
//                              parsed once what it returns has settled
//   listen(event, handler)  -> Promise of an unlisten function; the handler gets
//                              {event, payload} for every event of that name
//   convertFileSrc(path)    -> a URL the page can load for a file in the data folder
// A command's events reach the listeners before the command's answer.
//
// Both hosts run this one script. The headless host serves it at
// /__tamber/bridge.js, before the page's own module, and the bridge speaks HTTP
// to it with the token from the page's address. Another host sets
// window.__TAMBER_HOST__ first, with the same operations over its own transport:
//   invoke(command, body, signal)
//                          -> Promise<{status, text, events}>: 200 with the result,
//                             400 with the rejection; `events` (optional) is the
//                             number of the last event emitted before the answer;
//                             `signal` (optional) stops the transfer when aborted
//   openEvents(deliver)    -> Promise<{watch(name), reached(number)}> once events
//                             flow; deliver(name, jsonText) hands one to the page,
//                             watch(name) says a name has listeners, reached(n)
//                             resolves once every event up to n has been delivered
//   fileUrl(path)          -> string
(() => {
  'use strict';
  if (window.__TAMBER_BRIDGE__) return;

  const TOKEN_KEY = 'tamber.token';
  const SEQUENCE_EVENT = 'tamber://sequence';
  // An answer never waits longer than this for its events (a stream that broke).
  const EVENT_WAIT_MS = 2000;

  function headlessHost() {
    const origin = window.location.origin;
    let token = null;
    // Looked up on first use rather than while the page loads: the first touch
    // of the tab's storage costs several milliseconds.
    function currentToken() {
      if (token !== null) return token;
      const fromAddress = new URLSearchParams(window.location.search).get('token');
      let found = fromAddress;
      try {
        // A reload of the bare address keeps working within the same tab.
        if (fromAddress) window.sessionStorage.setItem(TOKEN_KEY, fromAddress);
        else found = window.sessionStorage.getItem(TOKEN_KEY);
      } catch {
        // Storage can be switched off; the address alone then carries the token.
      }
      token = found ?? '';
      return token;
    }
    // Kept for a reload that comes before any call.
    window.addEventListener('pagehide', currentToken);

    return {
      async invoke(command, body, signal) {
        const response = await fetch(`${origin}/ipc/${encodeURIComponent(command)}`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Tamber-Token': currentToken() },
          body,
          cache: 'no-store',
          signal,
        });
        const events = Number(response.headers.get('X-Tamber-Events') ?? NaN);
        return { status: response.status, text: await response.text(), events };
      },
      openEvents(deliver) {
        return new Promise((resolve, reject) => {
          const source = new EventSource(`${origin}/events?token=${encodeURIComponent(currentToken())}`);
          const watched = new Set();
          let delivered = -1;
          let waiting = [];
          // Frames arrive in order, and after each event the host sends its
          // number, so a number seen means every event before it was delivered.
          source.addEventListener(SEQUENCE_EVENT, (message) => {
            delivered = Math.max(delivered, Number(message.data));
            waiting = waiting.filter((waiter) => !waiter());
          });
          const transport = {
            // Server-Sent Events arrive by name, so each name is watched once it has a listener.
            watch(name) {
              if (watched.has(name)) return;
              watched.add(name);
              source.addEventListener(name, (message) => deliver(name, message.data));
            },
            reached(sequence) {
              return new Promise((done) => {
                const check = () => {
                  if (delivered < sequence && source.readyState !== EventSource.CLOSED) return false;
                  done();
                  return true;
                };
                if (check()) return;
                waiting.push(check);
                setTimeout(() => {
                  waiting = waiting.filter((waiter) => waiter !== check);
                  done();
                }, EVENT_WAIT_MS);
              });
            },
          };
          let opened = false;
          source.addEventListener('open', () => {
            opened = true;
            resolve(transport);
          });
          source.addEventListener('error', () => {
            // Before the first answer this is a refusal; later the browser reconnects by itself.
            if (!opened && source.readyState === EventSource.CLOSED) {
              reject('The Tamber event stream could not be opened.');
            }
          });
        });
      },
      fileUrl(path) {
        return `${origin}/asset/${encodeURIComponent(path)}?token=${encodeURIComponent(currentToken())}`;
      },
    };
  }

  const host = window.__TAMBER_HOST__ ?? headlessHost();
  const handlers = new Map();
  let eventsReady = null;
  let transport = null;

  function deliver(name, data) {
    const listeners = handlers.get(name);
    if (!listeners || listeners.size === 0) return;
    let payload;
    try {
      payload = JSON.parse(data);
    } catch {
      return;
    }
    for (const handler of [...listeners]) {
      try {
        handler({ event: name, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  function parseAnswer(text) {
    if (text === '') return null;
    try {
      return JSON.parse(text);
    } catch {
      return text;
    }
  }

  async function invoke(command, args, options) {
    // A caller that stops wanting the answer (a search overtaken by a newer
    // one) costs the page nothing more: the transfer stops, and a large answer
    // already read is not parsed.
    const signal = options && options.signal ? options.signal : undefined;
    if (signal && signal.aborted) throw signal.reason;
    let answer;
    try {
      answer = await host.invoke(String(command), JSON.stringify(args ?? {}), signal);
    } catch (error) {
      if (signal && signal.aborted) throw signal.reason;
      throw `The Tamber host could not be reached: ${error && error.message ? error.message : error}`;
    }
    if (transport && typeof transport.reached === 'function' && Number.isFinite(answer.events)) {
      await transport.reached(answer.events);
    }
    if (signal && signal.aborted) throw signal.reason;
    if (options && typeof options.beforeParse === 'function') {
      await options.beforeParse(answer.text.length);
      if (signal && signal.aborted) throw signal.reason;
    }
    if (answer.status === 200) return parseAnswer(answer.text);
    if (answer.status === 400) throw parseAnswer(answer.text);
    throw `The Tamber host refused the call (HTTP ${answer.status}).`;
  }

  async function listen(event, handler) {
    const name = String(event);
    if (typeof handler !== 'function') throw 'listen needs a handler function.';
    if (!eventsReady) {
      eventsReady = host.openEvents(deliver).then(
        (opened) => {
          transport = opened ?? null;
          return transport;
        },
        (error) => {
          eventsReady = null;
          throw error;
        },
      );
    }
    const opened = await eventsReady;
    if (!handlers.has(name)) handlers.set(name, new Set());
    handlers.get(name).add(handler);
    if (opened && typeof opened.watch === 'function') opened.watch(name);
    let listening = true;
    return () => {
      if (!listening) return;
      listening = false;
      handlers.get(name)?.delete(handler);
    };
  }

  function convertFileSrc(path) {
    return host.fileUrl(String(path));
  }

  Object.defineProperty(window, '__TAMBER_BRIDGE__', {
    value: Object.freeze({ invoke, listen, convertFileSrc }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
