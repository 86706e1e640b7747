/*
 * Runs drag and drop for views, with the source and target of each view kept in per-thread tables.
 * pressed remembers a point, dragged measures the way from it, and start then asks the source for
 * an offer and hands the content to the starter. On the drop side the hooks call proposal, leave
 * and receive; receive reads the app's own payload or else falls back to ItemRead, which collects
 * the accepted types. Application callbacks run inside contain, with None or false as the fallback
 * where an answer is needed. Each read path ends by finishing the session.
 */
#include "zox_toolkit_appkit/transfer/drag.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/ffi_guard/contain.h"
#include "zox_process/log/log.h"
#include "zox_spec/transfer/mime.h"

#include <cmath>
#include <sstream>

namespace zox_toolkit_appkit::transfer {
namespace pa = platform::appkit;
namespace tr = zox_spec::transfer;
using zox_geometry::Point;

namespace {

constexpr const char *kLog = "zox_toolkit_appkit::transfer";

// Hooks hold only the view pointer and look in here on each call, so a replaced source or target
// takes effect without new hooks. An entry in presses is a press that has not yet become a drag.
struct Root {
    SideTable<zox_spec::DragSource> sources = SideTable<zox_spec::DragSource>::build();
    SideTable<Point> presses = SideTable<Point>::build();
    SideTable<tr::Target> targets = SideTable<tr::Target>::build();
    Starter starter = [](pa::Widget *w, const std::vector<pa::MimeData> &content, Point at) {
        return pa::begin_drag(w, content, at.x, at.y);
    };
};

Root &root() {
    Root &r = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return r;
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

// Only logs; the caller still has to finish the session.
void refuse(const std::string &why) {
    ZOX_LOG_AT(zox_process::log::Level::Warn, kLog, "drop refused: " + why);
}

void start(pa::Widget *view, Point press) {
    auto source = root().sources.get(key(view));
    if (!source || !*source)
        return;
    std::optional<tr::Offer> offer = (**source)(press);
    if (!offer)
        return;
    std::vector<pa::MimeData> content = drag_content(*offer);
    if (content.empty())
        return;
    // The copy stays valid while it runs, even if set_starter replaces the stored one meanwhile.
    Starter starter = root().starter;
    starter(view, content, press);
}

// Reads the accepted types one by one within what is left of the limit.
struct ItemRead : std::enable_shared_from_this<ItemRead> {
    pa::Widget *view;
    tr::Location location;
    std::shared_ptr<pa::DropSession> session;
    std::vector<std::string> types;
    std::size_t next = 0;
    std::size_t bytes = 0;
    tr::Item item;

    // One read is under way at a time, since its callback makes the next call to step. The end
    // test comes before the limit test, so exactly kMaxItems types are delivered, while one more
    // is refused after kMaxItems reads and what was read is dropped.
    void step() {
        if (next == types.size()) {
            deliver();
            return;
        }
        if (next >= tr::kMaxItems) {
            refuse("more than " + std::to_string(tr::kMaxItems) + " representations");
            session->finish(false);
            return;
        }
        std::string mime = types[next++];
        // The callback owns this reader; read_items lets go of it on return.
        auto self = shared_from_this();
        std::size_t room = tr::kMaxPayloadBytes - bytes;
        session->read(mime, room, [self, mime, room](std::optional<std::vector<std::uint8_t>> data) {
            // Too much data refuses the whole drop, while a type that gives no data is only
            // skipped.
            if (data && data->size() > room) {
                refuse("its data passes " + std::to_string(tr::kMaxPayloadBytes) + " bytes");
                self->session->finish(false);
                return;
            }
            if (data) {
                std::optional<std::vector<std::uint8_t>> kept = std::move(data);
                if (mime == tr::kUriListMime) {
                    // Only local files travel as a file list.
                    std::optional<std::string> files = file_urls(*kept);
                    kept = files ? std::optional(std::vector<std::uint8_t>(files->begin(), files->end()))
                                 : std::nullopt;
                }
                if (kept) {
                    self->bytes += kept->size();
                    self->item.representations.emplace_back(mime, std::move(*kept));
                }
            }
            self->step();
        });
    }

    // The types read become representations of one item. If none was kept, the target still gets
    // the call, with an empty list.
    void deliver() {
        std::vector<tr::Item> items;
        if (!item.representations.empty())
            items.push_back(std::move(item));
        bool taken = false;
        // Looked up afresh because the target may have been cleared or replaced during the reads;
        // without one the drop ends as not taken.
        if (auto target = root().targets.get(key(view)))
            taken = zox_process::ffi_guard::contain(
                false, [&] { return target->deliver(location, std::move(items)); });
        session->finish(taken);
    }
};

void read_items(pa::Widget *view, const tr::Location &location, std::shared_ptr<pa::DropSession> session) {
    auto target = root().targets.get(key(view));
    if (!target) {
        session->finish(false);
        return;
    }
    auto reading = std::make_shared<ItemRead>();
    reading->view = view;
    reading->location = location;
    reading->session = std::move(session);
    // The order of accepts sets the order of the reads. The app's own type is left out, as receive
    // has already dealt with it.
    for (const std::string &type : target->accepts)
        if (type != tr::kTransferMime && location.has(type))
            reading->types.push_back(type);
    reading->step();
}

} // namespace

void set_drag_source(pa::Widget *view, zox_spec::DragSource source) {
    Key k = key(view);
    // A press made under the old source must not start a drag for the new one.
    root().presses.take(k);
    if (!source) {
        root().sources.take(k);
        pa::set_drag_gesture(view, std::nullopt);
        return;
    }
    root().sources.insert(k, std::move(source));
    if (!pa::has_drag_gesture(view))
        pa::set_drag_gesture(view, pa::DragHooks{[view](double x, double y) {
                                                     pressed(view, {x, y});
                                                 },
                                                 [view](double x, double y) {
                                                     dragged(view, {x, y});
                                                 }});
}

void set_drop_target(pa::Widget *view, const std::optional<tr::Target> &target) {
    Key k = key(view);
    if (!target) {
        root().targets.take(k);
        pa::set_drop_target(view, std::nullopt);
        return;
    }
    root().targets.insert(k, *target);
    if (pa::has_drop_target(view))
        return;
    pa::set_drop_target(view, pa::DropHooks{
                                  [view](const pa::DropInfo &info) {
                                      return proposal(view, location_of(info)) != tr::Operation::None;
                                  },
                                  [view] { leave(view); },
                                  [view](const pa::DropInfo &info, std::shared_ptr<pa::DropSession> session) {
                                      return receive(view, location_of(info), std::move(session));
                                  },
                              });
}

void moved(pa::Widget *from, pa::Widget *to) {
    Key k = key(from);
    auto source = root().sources.take(k);
    auto target = root().targets.take(k);
    // The press isn't carried over, so a drag on the new view needs a press of its own.
    root().presses.take(k);
    if (source) {
        pa::set_drag_gesture(from, std::nullopt);
        set_drag_source(to, std::move(*source));
    }
    if (target) {
        pa::set_drop_target(from, std::nullopt);
        set_drop_target(to, *target);
    }
}

bool involved(pa::Widget *view) {
    Key k = key(view);
    return root().sources.contains(k) || root().targets.contains(k);
}

bool pressed(pa::Widget *view, Point at) {
    Key k = key(view);
    if (!root().sources.contains(k))
        return false;
    root().presses.insert(k, at);
    return true;
}

bool dragged(pa::Widget *view, Point at) {
    Key k = key(view);
    if (!root().sources.contains(k))
        return false;
    auto press = root().presses.get(k);
    // True here too, since false is kept for views that are no source. From a press at (10, 10) to
    // (13, 14) the distance is 5, which starts a drag when kDragDistance is at most 5.
    if (!press || std::hypot(at.x - press->x, at.y - press->y) < kDragDistance)
        return true;
    // Taken before start, so further motion can't begin a second drag from the same press.
    root().presses.take(k);
    zox_process::ffi_guard::contain([&] { start(view, *press); });
    return true;
}

// The encoded offer comes first, then the representations of the first item only. Two items, the
// first with text and a picture, give three entries. An offer that doesn't encode gives none, and
// start then begins no drag.
std::vector<pa::MimeData> drag_content(const tr::Offer &offer) {
    std::vector<pa::MimeData> out;
    std::optional<tr::Bytes> payload = offer.encode();
    if (!payload)
        return out;
    out.push_back({std::string(tr::kTransferMime), std::make_shared<const tr::Bytes>(std::move(*payload))});
    if (!offer.items.empty())
        for (const tr::Representation &r : offer.items.front().representations)
            if (r.mime != tr::kTransferMime)
                out.push_back({r.mime, r.data});
    return out;
}

// Hands back the previous starter so the caller can restore it. Affects the calling thread only.
Starter set_starter(Starter starter) {
    return std::exchange(root().starter, std::move(starter));
}

tr::Location location_of(const pa::DropInfo &info) {
    tr::Location l;
    l.types = info.mimes;
    if (info.copy)
        l.operations.push_back(tr::Operation::Copy);
    l.point = {info.x, info.y};
    l.from_app = info.from_app;
    return l;
}

tr::Operation proposal(pa::Widget *view, const tr::Location &location) {
    auto target = root().targets.get(key(view));
    if (!target)
        return tr::Operation::None;
    tr::Operation op =
        zox_process::ffi_guard::contain(tr::Operation::None, [&] { return target->proposal(location); });
    // Other operations count as a refusal, in step with location_of, which offers no operation but
    // Copy.
    return op == tr::Operation::Copy ? op : tr::Operation::None;
}

void leave(pa::Widget *view) {
    if (auto target = root().targets.get(key(view)))
        zox_process::ffi_guard::contain([&] { target->leave(); });
}

bool receive(pa::Widget *view, const tr::Location &location, std::shared_ptr<pa::DropSession> session) {
    // Asked again at the drop, since the answer given while hovering isn't kept.
    if (proposal(view, location) == tr::Operation::None)
        return false;
    if (!location.has(tr::kTransferMime)) {
        read_items(view, location, std::move(session));
        return true;
    }
    // The callback may run after this function has returned, so it holds its own copies of
    // location and session.
    session->read(std::string(tr::kTransferMime), tr::kMaxPayloadBytes,
                  [view, location, session](std::optional<std::vector<std::uint8_t>> payload) {
                      // A payload over the limit or not decoding: the items instead.
                      std::optional<tr::Offer> offer;
                      if (payload && payload->size() <= tr::kMaxPayloadBytes)
                          offer = tr::Offer::decode(*payload);
                      if (!offer) {
                          read_items(view, location, session);
                          return;
                      }
                      bool taken = false;
                      if (auto target = root().targets.get(key(view)))
                          taken = zox_process::ffi_guard::contain(
                              false, [&] { return target->deliver(location, std::move(offer->items)); });
                      session->finish(taken);
                  });
    // True means only that reading has begun; whether the drop was taken is told through finish.
    return true;
}

// Keeps the lines that begin with "file:" in lower case and ends each with CR LF, whichever line
// ending came in. Of the lines "# x", "file:/a" and "http:/b" only "file:/a" is left.
std::optional<std::string> file_urls(const std::vector<std::uint8_t> &uri_list) {
    std::string text(uri_list.begin(), uri_list.end()), out, line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("file:", 0) == 0)
            out += line + "\r\n";
    }
    // No value, not an empty string, so that step leaves the type out of the item.
    if (out.empty())
        return std::nullopt;
    return out;
}

} // namespace zox_toolkit_appkit::transfer
