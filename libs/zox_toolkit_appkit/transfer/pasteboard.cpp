/*
 * Answers clipboard questions from one mutex-guarded State and moves bytes between it and GDK in
 * jobs on the main thread. A change notice refills State with the foreign formats and starts a
 * text read whose result becomes the mirror. Replacing content works the other way round: State is
 * filled first, so it answers at once, and the clipboard itself is set by a posted job. The flag
 * for local content decides which half of State is consulted, while two counters keep late reads
 * and our own change notices from overwriting newer content. Foreign data that State does not hold
 * is fetched through a oneshot future.
 */
#include "zox_toolkit_appkit/transfer/pasteboard.h"

#include "platform/appkit/clipboard.h"
#include "platform/appkit/main_queue.h"

#include "zox_async/oneshot/oneshot.h"
#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/content/mime.h"
#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace zox_toolkit_appkit::transfer {
namespace pa = platform::appkit;
using zox_part_clipboard::Data;
using zox_part_clipboard::kTextType;

namespace {

// The MIME types the clipboard library names by a pasteboard type of its own.
constexpr std::string_view kKnownMimes[] = {"image/png", "image/jpeg",    "image/tiff", "image/gif",
                                            "image/bmp", "image/svg+xml", "image/webp"};

// Copies the bytes without a terminator. An empty view gives an empty buffer, not a null pointer,
// which replace relies on for items without data.
Data bytes_of(std::string_view text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// Another program's text, read no further than one byte past the limit when it
// is offered as UTF-8 (GDK converts the older text targets itself, unbounded).
void read_text(std::function<void(std::optional<Data>)> done) {
    pa::ClipboardFormats formats = pa::clipboard_formats();
    if (std::find(formats.mimes.begin(), formats.mimes.end(), pa::kClipboardText) != formats.mimes.end()) {
        pa::clipboard_read(
            pa::kClipboardText, zox_part_clipboard::kMaxDataBytes,
            [done = std::move(done)](std::optional<std::vector<std::uint8_t>> bytes) {
                done(bytes ? std::optional<Data>(
                                 std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)))
                           : std::nullopt);
            });
        return;
    }
    // No size limit applies on this path, so changed checks the length itself before it keeps the
    // text.
    pa::clipboard_read_text([done = std::move(done)](std::optional<std::string> t) {
        done(t ? std::optional<Data>(bytes_of(*t)) : std::nullopt);
    });
}

} // namespace

// Shared ownership lets posted jobs and read callbacks finish after the pasteboard is gone. Every
// field below is read and written under the lock.
struct GdkPasteboard::State {
    std::mutex lock;
    std::vector<std::string> types; // pasteboard types on offer
    bool text = false;
    bool local = false;
    std::map<std::string, Data, std::less<>> own; // our content, while it is ours
    // Empty while the read is still running or after it failed, so has can answer true for text
    // when data still answers nothing.
    std::optional<Data> mirror;                   // the text, once read
    // Raised by each foreign change and each replace. A read started at 5 that ends after a
    // replace made it 6 finds the numbers differ and drops its text.
    std::uint64_t generation = 0;
    // A counter and not a flag, since several replaces can be queued: after two, the first job
    // takes it from 2 to 1 and change notices stay ignored until the second has run.
    int posts = 0; // our own contents not yet on the clipboard

    // Takes the shared pointer as well, so that the text read started below keeps State alive
    // until its callback runs.
    void changed(const std::shared_ptr<State> &self) {
        pa::ClipboardFormats formats = pa::clipboard_formats();
        std::uint64_t gen = 0;
        {
            std::lock_guard guard(lock);
            // Our own content is on its way, or this is it arriving.
            if (posts > 0 || (formats.local && local))
                return;
            local = false;
            own.clear();
            types.clear();
            for (const std::string &m : formats.mimes) {
                // Several MIME types can map to one pasteboard type, as both plain text names do,
                // so a type already listed is not added again.
                std::string type = pasteboard_type_of(m);
                if (std::find(types.begin(), types.end(), type) == types.end())
                    types.push_back(std::move(type));
            }
            text = formats.text;
            mirror.reset();
            gen = ++generation;
        }
        if (!formats.text)
            return;
        // Started after the guard is released: the callback takes the same non-recursive mutex and
        // would deadlock if it ran at once under it.
        read_text([self, gen](std::optional<Data> t) {
            std::lock_guard guard(self->lock);
            // A text too large to hand out is not mirrored; a read says so.
            if (self->generation == gen && t && (*t)->size() <= zox_part_clipboard::kMaxDataBytes)
                self->mirror = std::move(*t);
        });
    }
};

// Searches the known MIME types for the one whose pasteboard type matches. A type that matches
// none is offered to GDK under its own name.
std::string gdk_mime(std::string_view type) {
    if (type == kTextType)
        return pa::kClipboardText;
    for (std::string_view m : kKnownMimes)
        if (zox_part_clipboard::pasteboard_type(m) == type)
            return std::string(m);
    return std::string(type);
}

std::string pasteboard_type_of(std::string_view mime) {
    if (mime == pa::kClipboardText || mime == "text/plain")
        return std::string(kTextType);
    return std::string(zox_part_clipboard::pasteboard_type(mime));
}

GdkPasteboard::GdkPasteboard() : state_(std::make_shared<State>()) {
    // The watch holds State weakly, so its callback does nothing once the last owner is gone.
    std::weak_ptr<State> weak = state_;
    pa::clipboard_watch([weak] {
        if (auto s = weak.lock())
            s->changed(s);
    });
    // The watch reports later changes only; this call picks up what the clipboard already holds.
    state_->changed(state_);
}

bool GdkPasteboard::has(std::string_view type) {
    std::lock_guard guard(state_->lock);
    if (state_->local)
        return state_->own.find(type) != state_->own.end();
    if (type == kTextType)
        return state_->text;
    return std::find(state_->types.begin(), state_->types.end(), type) != state_->types.end();
}

std::optional<Data> GdkPasteboard::data(std::string_view type) {
    std::lock_guard guard(state_->lock);
    if (state_->local) {
        auto it = state_->own.find(type);
        return it == state_->own.end() ? std::nullopt : std::optional<Data>(it->second);
    }
    // Of foreign content only the text is kept here; other types have to go through fetch.
    if (type == kTextType && state_->text)
        return state_->mirror;
    return std::nullopt;
}

std::vector<bool> GdkPasteboard::replace(std::span<const zox_part_clipboard::PasteboardItem> items) {
    // GDK offers any type; nothing offered keeps what the clipboard held.
    if (items.empty())
        return {};
    std::vector<pa::MimeData> offered;
    {
        std::lock_guard guard(state_->lock);
        state_->own.clear();
        state_->types.clear();
        for (const auto &item : items) {
            Data data = item.data ? item.data : bytes_of("");
            // A type given twice keeps the later data.
            state_->own.insert_or_assign(item.type, data);
            state_->types.push_back(item.type);
            offered.push_back({gdk_mime(item.type), data});
        }
        state_->local = true;
        state_->text = state_->own.contains(kTextType);
        state_->mirror.reset();
        ++state_->generation;
        // Raised under the same lock that sets local, so no change notice can slip in between and
        // wipe the new content before the job below has run.
        ++state_->posts;
    }
    std::shared_ptr<State> s = state_;
    pa::post_main([s, offered = std::move(offered)] {
        // Set without holding the lock, because a change notice raised from inside the call would
        // take it too. The count drops only afterwards, so such a notice is still ignored.
        pa::clipboard_set(offered);
        std::lock_guard guard(s->lock);
        --s->posts;
    });
    return std::vector<bool>(items.size(), true);
}

std::optional<GdkPasteboard::Fetch> GdkPasteboard::fetch(std::string_view type) {
    {
        std::lock_guard guard(state_->lock);
        // Our own content is already complete in State, so there is nothing to wait for.
        if (state_->local)
            return std::nullopt;
    }
    auto [deliver, receive] = zox_async::oneshot<std::optional<Data>>();
    // The shared pointer lets the posted job and the read callback inside it hold the same sender
    // by copying.
    auto sender = std::make_shared<zox_async::Deliver<std::optional<Data>>>(std::move(deliver));
    // An owned string, as the view in type may no longer be valid when the job runs.
    std::string mime = gdk_mime(type);
    bool text = type == kTextType;
    pa::post_main([sender, mime, text] {
        if (text) {
            read_text([sender](std::optional<Data> t) { sender->send(std::move(t)); });
            return;
        }
        pa::clipboard_read(
            mime, zox_part_clipboard::kMaxDataBytes,
            [sender](std::optional<std::vector<std::uint8_t>> bytes) {
                sender->send(bytes ? std::optional<Data>(
                                         std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)))
                                   : std::nullopt);
            });
    });
    // A sender dropped unsent counts as data that never came.
    struct Received final : zox_async::Future<std::optional<Data>> {
        zox_async::Oneshot<std::optional<Data>> inner;
        explicit Received(zox_async::Oneshot<std::optional<Data>> i) : inner(std::move(i)) {}
        zox_async::Poll<std::optional<Data>> poll(zox_async::Context &cx) override {
            auto p = inner.poll(cx);
            if (p.is_pending())
                return zox_async::Poll<std::optional<Data>>::pending();
            // Two layers fold into one: the outer optional is empty when the sender was dropped,
            // the inner when the read gave nothing. Both end as nullopt.
            auto r = p.take();
            return zox_async::Poll<std::optional<Data>>::ready(r ? std::move(*r) : std::nullopt);
        }
    };
    return Fetch(std::make_unique<Received>(std::move(receive)));
}

void install_pasteboard() {
    static bool installed = false;
    // The flag is set in the same step that tests it, so a second call returns before making
    // another pasteboard.
    if (std::exchange(installed, true))
        return;
    zox_part_clipboard::install_pasteboard(std::make_shared<GdkPasteboard>());
}

} // namespace zox_toolkit_appkit::transfer
