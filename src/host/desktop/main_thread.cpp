#include "host/desktop/main_thread.h"

#include <glib.h>

namespace tamber::desktop {
namespace {

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main_loop(std::function<void()> work) {
  // Always through an idle source, never called in place: g_main_context_invoke
  // would run the work on the calling thread whenever it can take the context,
  // for instance before the main loop starts or after it has ended.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(work)), delete_posted);
}

void MainThreadCalls::iterate_until(const std::function<bool()>& finished) {
  while (!finished()) g_main_context_iteration(nullptr, TRUE);
}

void MainThreadCalls::close() {
  std::map<std::uint64_t, std::function<void()>> abandoned;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    abandoned.swap(shared_->abandon);
  }
  for (auto& [id, answer_fallback] : abandoned) answer_fallback();
}

}  // namespace tamber::desktop
