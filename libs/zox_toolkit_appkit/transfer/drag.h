#pragma once
// Drag sources and drop targets of native views. A drag starts once the
// pointer moved 4 points from its press (GTK's own threshold is larger, so
// presses come from our own gesture, or from the input code through
// `pressed`/`dragged`); a drop is taken first and read afterwards, since
// GDK reads drops asynchronously.
#include "platform/appkit/clipboard.h"
#include "platform/appkit/dnd.h"
#include "platform/appkit/widget.h"

#include "zox_geometry/space/point.h"
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/transfer/location.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/target.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::transfer {

inline constexpr double kDragDistance = 4.0;

void set_drag_source(platform::appkit::Widget *view, zox_spec::DragSource source);
void set_drop_target(platform::appkit::Widget *view, const std::optional<zox_spec::transfer::Target> &target);
// A node's source and target go with it to its new view.
void moved(platform::appkit::Widget *from, platform::appkit::Widget *to);
bool involved(platform::appkit::Widget *view);

// A press on a drag source is remembered; false for any other view.
bool pressed(platform::appkit::Widget *view, zox_geometry::Point at);
// Starts the drag once the pointer is 4 points or more from the press (the
// press is then forgotten). Answers whether the view is a drag source.
bool dragged(platform::appkit::Widget *view, zox_geometry::Point at);

// What a drag of the offer carries: the encoded offer, and each
// representation of its first item under its own MIME type.
std::vector<platform::appkit::MimeData> drag_content(const zox_spec::transfer::Offer &offer);

// How a drag begins; tests replace it. Answers the one it replaced.
using Starter = std::function<bool(platform::appkit::Widget *,
                                   const std::vector<platform::appkit::MimeData> &, zox_geometry::Point)>;
Starter set_starter(Starter starter);

// Where a drag is over the view, as the target sees it.
zox_spec::transfer::Location location_of(const platform::appkit::DropInfo &info);
zox_spec::transfer::Operation proposal(platform::appkit::Widget *view,
                                       const zox_spec::transfer::Location &location);
void leave(platform::appkit::Widget *view);
// Takes the drop on when the target accepts it (the answer); its data is then
// read, delivered and the session finished. A drop whose data does not fit
// whole in the limits is refused, never delivered in part.
bool receive(platform::appkit::Widget *view, const zox_spec::transfer::Location &location,
             std::shared_ptr<platform::appkit::DropSession> session);

// The file URLs of a uri-list, one per CRLF line; none when there are none.
std::optional<std::string> file_urls(const std::vector<std::uint8_t> &uri_list);

} // namespace zox_toolkit_appkit::transfer
