/*
 * Builds a script that pauses or resumes a page's media and evaluates it through the page handle.
 * The wanted flag lives in state shared by copies of Media, and set records it before starting the
 * task. That is why loaded can apply it again to a new document, which has lost what the script
 * kept on the old one.
 */
#include "zox_piece_webview/controls/media.h"

#include "zox_async/coro/async.h"

namespace zox_piece_webview::controls {

std::string suspension_script(std::string_view app_identifier) {
    // Suspending twice changes nothing, because the first call's record is found under the key.
    // Only elements that were playing are remembered, so resuming leaves alone what the user had
    // paused. The play listener is a capturing one since media events do not bubble. A frame whose
    // document is out of reach is skipped.
    return R"JS((suspend) => {
  const key = Symbol.for()JS" +
           js_string_literal(std::string(app_identifier) + ".webview.media") + R"JS();
  const apply = (doc) => {
    const held = doc[key];
    if (suspend) {
      if (held) return;
      const paused = [];
      for (const el of doc.querySelectorAll('video, audio'))
        if (!el.paused && !el.ended) { el.pause(); paused.push(el); }
      const onplay = (e) => {
        const el = e.target;
        if (el && (el.tagName === 'VIDEO' || el.tagName === 'AUDIO')) el.pause();
      };
      doc.addEventListener('play', onplay, true);
      doc[key] = {paused, onplay};
    } else {
      if (!held) return;
      doc.removeEventListener('play', held.onplay, true);
      delete doc[key];
      for (const el of held.paused)
        if (el.isConnected && !el.ended) { try { const p = el.play(); if (p && p.catch) p.catch(() => {}); } catch (e) {} }
    }
  };
  apply(document);
  for (const frame of document.querySelectorAll('iframe')) {
    try { if (frame.contentDocument) apply(frame.contentDocument); } catch (e) {}
  }
  return true;
})JS";
}

std::string suspension_call(bool suspended, std::string_view app_identifier) {
    return "(" + suspension_script(app_identifier) + ")(" + (suspended ? "true" : "false") + ")";
}

namespace {
zox_async::Async<void> apply(JsHandle page, bool suspended) {
    // The page answers true; a failure (no page yet, Unsupported) is not retried.
    (void)co_await page.eval_raw(wrap_expression(suspension_call(suspended)));
}
} // namespace

Media::Media(JsHandle page, bool suspended)
    : s_(std::make_shared<State>(State{std::move(page), suspended, {}})) {}

void Media::set(bool suspended) const {
    s_->suspended = suspended;
    s_->task = zox_core::present::task(apply(s_->page, suspended));
}

void Media::loaded() const {
    if (s_->suspended)
        set(true);
}

bool Media::suspended() const {
    return s_->suspended;
}

} // namespace zox_piece_webview::controls
