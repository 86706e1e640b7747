/*
 * Keeps an in-memory table of views and a log of calls, so a test can check what the core asked of
 * its native side. An operation first logs itself, then looks its view up through live and, if
 * that and its other checks pass, changes the view's record; a refused call is therefore in the
 * log too. Refusals go to the failure sink, and when that sink returns the operation gives up with
 * an empty or neutral answer. Released views stay in the table, marked, so that a later use can be
 * told from an unknown view. In the other direction, send hands events to the connected sink and
 * tick runs the requested frame callbacks, both inside the guard.
 */
#include "zox_core/testing/recording_toolkit.h"

#include "zox_process/ffi_guard/contain.h"

#include <algorithm>
#include <sstream>

namespace zox_core::testing {

using zox_geometry::Rect;
using zox_geometry::Size;
using zox_spec::AnimSpec;
using zox_spec::NativeView;
using zox_spec::NodeId;

namespace {

// Uses the default stream format, six significant digits without trailing zeros: 12.0 gives "12",
// 0.5 gives "0.5", and 1234567 gives "1.23457e+06". Tests that compare a call's detail depend on
// this form.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// An absent axis reads "open": a width of 120 with no height gives "120 x open".
std::string proposal_text(zox_spec::Proposal proposal) {
    auto axis = [](const std::optional<double> &v) { return v ? number(*v) : std::string("open"); };
    return axis(proposal.width) + " x " + axis(proposal.height);
}

// Origin first, then size: x 0, y 25, width 1440, height 875 gives "0,25 1440x875".
std::string rect_text(const Rect &r) {
    return number(r.x) + "," + number(r.y) + " " + number(r.width) + "x" + number(r.height);
}

} // namespace

// Goes through the setter so that an empty sink is replaced by abort_on_failure here as well.
RecordingToolkit::RecordingToolkit(FailureSink sink) {
    set_failure_sink(std::move(sink));
}

// An empty sink is swapped for abort_on_failure, which is why fail can call failure_sink_ without
// testing it.
void RecordingToolkit::set_failure_sink(FailureSink sink) {
    failure_sink_ = sink ? std::move(sink) : FailureSink(abort_on_failure);
}

// A second call for the same kind replaces the first. The key is copied into a string here, while
// lookups pass the string_view directly, which the map's transparent std::less<> allows.
void RecordingToolkit::set_measure(std::string_view kind, MeasureFn fn) {
    measures_.insert_or_assign(std::string(kind), std::move(fn));
}

void RecordingToolkit::set_baseline(std::string_view kind, BaselineFn fn) {
    baselines_.insert_or_assign(std::string(kind), std::move(fn));
}

void RecordingToolkit::set_label_spacing(std::string_view kind, zox_spec::LabelSpacing spacing) {
    label_spacings_.insert_or_assign(std::string(kind), spacing);
}

void RecordingToolkit::set_measure_text(MeasureTextFn fn) {
    measure_text_ = std::move(fn);
}

// A function set here wins over one from set_measure or set_natural_size for the same kind,
// whichever was set last, because measure looks in this map first.
void RecordingToolkit::set_measure_by_props(std::string_view kind, PropsMeasureFn fn) {
    props_measures_[std::string(kind)] = std::move(fn);
}

// Stored as a measure function that ignores the proposal, so it replaces an earlier set_measure
// for the kind and is replaced by a later one.
void RecordingToolkit::set_natural_size(std::string_view kind, Size size) {
    set_measure(kind, [size](zox_spec::Proposal) { return size; });
}

// The content view is made without a node, so send_to refuses it; events for a tree inside the
// window must name a view realised for a node. The record's root stays 0, which marks a main
// window.
NativeView RecordingToolkit::create_window(const zox_spec::WindowOptions &options) {
    NativeView content = add_view(ViewRecord::Origin::Window, "window", std::nullopt).view;
    WindowRecord window;
    window.content = content;
    window.options = options;
    window.title = options.title;
    windows_.push_back(std::move(window));
    return content;
}

NativeView RecordingToolkit::create_window(double width, double height) {
    zox_spec::WindowOptions options;
    options.width = width;
    options.height = height;
    return create_window(options);
}

// The handle carries the same number as the view's key in the table, which is how adopt finds the
// cell again. Like a window's content, a cell belongs to no node.
zox_spec::CellHandle RecordingToolkit::make_cell() {
    return zox_spec::CellHandle{add_view(ViewRecord::Origin::Cell, "cell", std::nullopt).view.raw};
}

// --- Driving ---

void RecordingToolkit::send(NodeId node, zox_spec::Event event) {
    // Logged before the sink is checked, so an event that finds no sink still counts as sent in
    // the log.
    log("send").detail = node.debug_string();
    if (!sink_) {
        fail("send: no event sink connected (event for " + node.debug_string() + ")");
        return;
    }
    // A copy, so that a handler replacing the sink does not destroy the running one.
    auto sink = sink_;
    // The event is moved into the sink, and contain keeps a failure in the handler on the far side
    // of the guard, as for a native callback.
    zox_process::ffi_guard::contain([&] { sink(node, std::move(event)); });
}

void RecordingToolkit::send_to(NativeView view, zox_spec::Event event) {
    ViewRecord *record = live("send_to", view);
    if (!record)
        return;
    // Window contents and cells are made without a node, so there is no one to address the event
    // to.
    if (!record->node) {
        fail("send_to: " + describe(view) + " belongs to no node");
        return;
    }
    send(*record->node, std::move(event));
}

std::size_t RecordingToolkit::tick(zox_spec::FrameStamp stamp) {
    // The queue is taken out before any callback runs: a callback that requests another frame then
    // adds to the emptied member, not to the vector being walked, and waits for the next tick. The
    // clear is needed because a moved-from vector is only guaranteed to be valid, not empty.
    auto due = std::move(frame_requests_);
    frame_requests_.clear();
    std::size_t ran = 0;
    for (auto &request : due) {
        // Looked up afresh for each request, since an earlier callback in this same tick may have
        // released the view. release prunes frame_requests_ but can't reach the requests already
        // moved into due.
        const ViewRecord *record = find(request.view);
        if (!record || record->released)
            continue;
        // Counted before the call, so a callback that fails inside the guard is still part of the
        // answer.
        ++ran;
        zox_process::ffi_guard::contain([&] { request.callback(stamp); });
    }
    return ran;
}

// --- Reading ---

std::vector<Call> RecordingToolkit::calls(std::string_view op) const {
    std::vector<Call> out;
    for (const auto &call : calls_)
        if (call.op == op)
            out.push_back(call);
    return out;
}

std::size_t RecordingToolkit::count(std::string_view op) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call &c) { return c.op == op; }));
}

// An empty list means no filter: ops() names every logged call, while ops({"insert", "remove"})
// keeps those two in their logged order, repeats included.
std::vector<std::string> RecordingToolkit::ops(std::initializer_list<std::string_view> only) const {
    std::vector<std::string> out;
    for (const auto &call : calls_)
        if (only.size() == 0 || std::find(only.begin(), only.end(), call.op) != only.end())
            out.push_back(call.op);
    return out;
}

// Also finds released views, whose records stay in the table; callers that need a usable view must
// check released or go through live.
const ViewRecord *RecordingToolkit::find(NativeView view) const {
    auto it = views_.find(view.raw);
    return it == views_.end() ? nullptr : &it->second;
}

ViewRecord *RecordingToolkit::find(NativeView view) {
    auto it = views_.find(view.raw);
    return it == views_.end() ? nullptr : &it->second;
}

// The map is ordered by view number and add_view hands numbers out in rising order, so the last
// match is the newest view. A view that was swapped out still names its node until it is released,
// hence the test of replaced_by.
std::optional<NativeView> RecordingToolkit::view_of(NodeId node) const {
    std::optional<NativeView> found;
    for (const auto &[raw, record] : views_)
        if (!record.released && record.node == node && !record.replaced_by)
            found = record.view;
    return found;
}

// Answers a copy, so a caller may insert or remove while walking it. An unknown view gives an
// empty list and reports nothing, since reading is not a misuse.
std::vector<NativeView> RecordingToolkit::children(NativeView view) const {
    const ViewRecord *record = find(view);
    return record ? record->children : std::vector<NativeView>{};
}

// An unknown view and a view without a parent both answer nothing; use find to tell them apart.
std::optional<NativeView> RecordingToolkit::parent(NativeView view) const {
    const ViewRecord *record = find(view);
    return record ? record->parent : std::nullopt;
}

std::vector<NativeView> RecordingToolkit::live_views() const {
    std::vector<NativeView> out;
    for (const auto &[raw, record] : views_)
        if (!record.released)
            out.push_back(record.view);
    return out;
}

// A view that replace swapped out shows up here until the core releases it, because it loses its
// parent but is not released. The contents of a closed popover count as detached too.
std::vector<NativeView> RecordingToolkit::detached_views() const {
    std::vector<NativeView> out;
    for (const auto &[raw, record] : views_)
        if (!record.released && !record.parent && record.origin != ViewRecord::Origin::Window &&
            record.origin != ViewRecord::Origin::Cell && !(popovers_.contains(raw) && popovers_.at(raw).open))
            out.push_back(record.view);
    return out;
}

std::size_t RecordingToolkit::released_count() const {
    return static_cast<std::size_t>(
        std::count_if(views_.begin(), views_.end(), [](const auto &entry) { return entry.second.released; }));
}

// Must cope with any view, since the failure messages are built from it. An unknown one gives
// "unknown view 7"; a view without a node leaves out the "of" part, as in "view 1 (window)".
std::string RecordingToolkit::describe(NativeView view) const {
    const ViewRecord *record = find(view);
    std::string text = "view " + std::to_string(view.raw);
    if (!record)
        return "unknown " + text;
    text += " (" + record->kind;
    if (record->node)
        text += " of " + record->node->debug_string();
    return text + ")";
}

// --- Checks ---

Call &RecordingToolkit::log(std::string op, NativeView view, std::string detail) {
    calls_.push_back(Call{std::move(op), view, {}, 0, std::move(detail)});
    return calls_.back();
}

// The message is stored before the sink runs, because the sink may not return. If it does return,
// so does fail, and the calling operation has to stop by itself.
void RecordingToolkit::fail(const std::string &message) {
    failures_.push_back(message);
    failure_sink_(message);
}

// The gate for operations on a view. Unknown and released views get different messages, "insert:
// unknown view 7" against "insert: view 7 (...) was released". A null answer has already been
// reported, so callers just return.
ViewRecord *RecordingToolkit::live(std::string_view op, NativeView view) {
    ViewRecord *record = find(view);
    if (!record) {
        fail(std::string(op) + ": " + describe(view));
        return nullptr;
    }
    if (record->released) {
        fail(std::string(op) + ": " + describe(view) + " was released");
        return nullptr;
    }
    return record;
}

// Only realised views and their replacements carry a kind the core chose; the "window" and "cell"
// labels are given by this toolkit, so a kind passed for such a view is accepted unchecked.
bool RecordingToolkit::kind_matches(std::string_view op, const ViewRecord &record, std::string_view kind) {
    bool checked =
        record.origin == ViewRecord::Origin::Realized || record.origin == ViewRecord::Origin::Replacement;
    if (!checked || record.kind == kind)
        return true;
    fail(std::string(op) + ": " + describe(record.view) + " was given the kind " + std::string(kind));
    return false;
}

// Numbers start at 1 and rise by one, so a released view's number is not handed out again. The
// reference stays valid when more views are added, since a std::map does not move its elements;
// replace relies on that.
ViewRecord &RecordingToolkit::add_view(ViewRecord::Origin origin, std::string kind,
                                       std::optional<NodeId> node) {
    NativeView view{next_view_++};
    ViewRecord &record = views_[view.raw];
    record.view = view;
    record.origin = origin;
    record.kind = std::move(kind);
    record.node = node;
    return record;
}

// The old view keeps its record, unreleased but without parent or children, so the core can still
// release it. Nothing is logged here: the callers count on their own call being the last one in
// the log.
NativeView RecordingToolkit::replace(ViewRecord &old) {
    NativeView old_view = old.view;
    // The new view shows what the old one showed.
    ViewRecord copy = old;
    // add_view is used for its new number; the record it fills is then overwritten by the copy,
    // which is why view and origin are set on the copy first. Without that the new entry would
    // carry the old view's number.
    ViewRecord &fresh = add_view(ViewRecord::Origin::Replacement, copy.kind, copy.node);
    NativeView view = fresh.view;
    copy.view = view;
    copy.origin = ViewRecord::Origin::Replacement;
    fresh = std::move(copy);

    // Parent links are kept on both sides, so the children must point to the new view and the old
    // one must let go of them. Otherwise they would seem to sit under two views.
    ViewRecord &was = *find(old_view);
    for (NativeView child : fresh.children)
        find(child)->parent = view;
    was.children.clear();
    // The new view takes the old one's exact place: children 4, 5, 6 become 4, 9, 6 when 9
    // replaces 5. Clearing the old view's parent lets release accept it without a remove first.
    if (was.parent) {
        auto &siblings = find(*was.parent)->children;
        std::replace(siblings.begin(), siblings.end(), old_view, view);
        was.parent.reset();
    }
    was.replaced_by = view;
    return view;
}

// Climbs from view through its parents, counting view itself, so contains(a, a) is true. The climb
// ends only because insert refuses to close a loop.
bool RecordingToolkit::contains(NativeView ancestor, NativeView view) const {
    for (std::optional<NativeView> at = view; at; at = parent(*at))
        if (*at == ancestor)
            return true;
    return false;
}

// --- ToolkitNodes ---

NativeView RecordingToolkit::realize(std::string_view kind, const std::any &props, NodeId node) {
    ViewRecord &record = add_view(ViewRecord::Origin::Realized, std::string(kind), node);
    record.props = props;
    log("realize", record.view, std::string(kind));
    return record.view;
}

// Patches are appended in order and not merged into the props, so a function from
// set_measure_by_props goes on seeing the props given to realize.
void RecordingToolkit::update(NativeView view, std::string_view kind, const std::any &patch,
                              const std::optional<AnimSpec> &anim) {
    log("update", view, std::string(kind));
    ViewRecord *record = live("update", view);
    if (!record || !kind_matches("update", *record, kind))
        return;
    record->patches.push_back(AppliedPatch{patch, anim});
    // A list's patches may also change which rows it shows, so they are passed on to the list
    // model after being recorded.
    if (kind == "zox.list")
        list_patched(view, patch);
}

void RecordingToolkit::release(NativeView view) {
    log("release", view);
    ViewRecord *record = live("release", view);
    if (!record)
        return;
    // A cell comes from make_cell and belongs to the list, so the core may adopt it but not
    // release it.
    if (record->origin == ViewRecord::Origin::Cell) {
        fail("release: " + describe(view) + " is a cell the native list owns");
        return;
    }
    // A live parent must let go of the child through remove first. A parent already released is no
    // obstacle, so a whole subtree can be released from the top down without taking it apart.
    if (record->parent && !find(*record->parent)->released) {
        fail("release: " + describe(view) + " is still a child of " + describe(*record->parent));
        return;
    }
    record->released = true;
    // Drops the callbacks still waiting for this view, so pending_frames doesn't count work that
    // can no longer run.
    frame_requests_.erase(std::remove_if(frame_requests_.begin(), frame_requests_.end(),
                                         [&](const FrameRequest &r) { return r.view == view; }),
                          frame_requests_.end());
}

// Sets a separate mark and leaves the view live: it can still be used and still needs its own
// release.
void RecordingToolkit::release_piece(std::string_view kind, NativeView view) {
    log("release_piece", view, std::string(kind));
    ViewRecord *record = live("release_piece", view);
    if (!record || !kind_matches("release_piece", *record, kind))
        return;
    record->piece_released = true;
}

NativeView RecordingToolkit::adopt(zox_spec::CellHandle cell) {
    NativeView view{cell.raw};
    log("adopt", view);
    const ViewRecord *record = find(view);
    // Numbers are shared by all views, so a handle may hit a view that is not a cell; the origin
    // is checked as well. The view is answered even after a failure, and later operations on it
    // will report it again if it is unknown.
    if (!record || record->origin != ViewRecord::Origin::Cell) {
        fail("adopt: unknown cell " + std::to_string(cell.raw));
        return view;
    }
    // Called only for its report on a released cell; its result isn't needed.
    live("adopt", view);
    return view;
}

void RecordingToolkit::insert(NativeView parent, NativeView child, std::size_t index) {
    Call &call = log("insert", parent);
    // Filled in before the checks, so that a refused insert is logged with its child and index
    // too.
    call.child = child;
    call.index = index;
    ViewRecord *p = live("insert", parent);
    ViewRecord *c = live("insert", child);
    if (!p || !c)
        return;
    // A child has to be removed from its old parent first; without this check it would be listed
    // under two parents while its own record named one.
    if (c->parent) {
        fail("insert: " + describe(child) + " already has a parent, " + describe(*c->parent));
        return;
    }
    // Refuses loops. With 2 inside 1, inserting 1 into 2 climbs from 2 to 1, meets the child and
    // is refused; inserting a view into itself fails at the first step. A loop would make contains
    // and read_displayed run forever.
    if (contains(child, parent)) {
        fail("insert: " + describe(child) + " would be inserted under itself, into " + describe(parent));
        return;
    }
    // An index equal to the number of children appends: with three children, 3 is accepted and 4
    // is refused.
    if (index > p->children.size()) {
        fail("insert: index " + std::to_string(index) + " is past the end of " + describe(parent) +
             ", which has " + std::to_string(p->children.size()) + " children (inserting " + describe(child) +
             ")");
        return;
    }
    p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(index), child);
    c->parent = parent;
}

// Only undoes the link between the two. The child stays live, with its own children, and can be
// inserted elsewhere or released.
void RecordingToolkit::remove(NativeView parent, NativeView child) {
    log("remove", parent).child = child;
    ViewRecord *p = live("remove", parent);
    ViewRecord *c = live("remove", child);
    if (!p || !c)
        return;
    auto it = std::find(p->children.begin(), p->children.end(), child);
    if (it == p->children.end()) {
        fail("remove: " + describe(child) + " is not a child of " + describe(parent));
        return;
    }
    p->children.erase(it);
    c->parent.reset();
}

void RecordingToolkit::move_child(NativeView parent, NativeView child, std::size_t index) {
    Call &call = log("move_child", parent);
    call.child = child;
    call.index = index;
    ViewRecord *p = live("move_child", parent);
    ViewRecord *c = live("move_child", child);
    if (!p || !c)
        return;
    auto it = std::find(p->children.begin(), p->children.end(), child);
    if (it == p->children.end()) {
        fail("move_child: " + describe(child) + " is not a child of " + describe(parent));
        return;
    }
    // Stricter than insert, because the child is already among the children: with three of them, 2
    // is the last place and 3 is refused.
    if (index >= p->children.size()) {
        fail("move_child: index " + std::to_string(index) + " is past the end of " + describe(parent) +
             ", which has " + std::to_string(p->children.size()) + " children (moving " + describe(child) +
             ")");
        return;
    }
    // The index is the child's final place, counted after it has been taken out: moving a to 2 in
    // a, b, c leaves b, c, and then gives b, c, a. The parent link doesn't change.
    p->children.erase(it);
    p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(index), child);
}

// An empty sink disconnects: has_event_sink turns false, and a later send is reported as a
// failure.
void RecordingToolkit::set_event_sink(zox_spec::EventSink sink) {
    log("set_event_sink");
    sink_ = std::move(sink);
}

// --- ToolkitViews ---

Size RecordingToolkit::measure(NativeView view, std::string_view kind, zox_spec::Proposal proposal) {
    log("measure", view, std::string(kind) + " " + proposal_text(proposal));
    ViewRecord *record = live("measure", view);
    if (!record || !kind_matches("measure", *record, kind))
        return {};
    // The props function comes first, then the kind's plain one, then (0, 0). The answer isn't
    // limited to the proposal; a test's function has to do that itself.
    if (auto by_props = props_measures_.find(kind); by_props != props_measures_.end())
        return by_props->second(record->props, proposal);
    auto it = measures_.find(kind);
    return it == measures_.end() ? Size{} : it->second(proposal);
}

// Keeps the last frame and its animation; nothing is animated, so the new frame can be read at
// once. A call without an animation clears the earlier one.
void RecordingToolkit::set_frame(NativeView view, const Rect &frame, const std::optional<AnimSpec> &anim) {
    log("set_frame", view, rect_text(frame));
    if (ViewRecord *record = live("set_frame", view)) {
        record->frame = frame;
        record->frame_anim = anim;
    }
}

std::optional<double> RecordingToolkit::first_baseline(NativeView view, std::string_view kind, Size size) {
    log("first_baseline", view, std::string(kind));
    ViewRecord *record = live("first_baseline", view);
    if (!record || !kind_matches("first_baseline", *record, kind))
        return std::nullopt;
    auto it = baselines_.find(kind);
    if (it == baselines_.end())
        return std::nullopt;
    std::optional<double> baseline = it->second(size);
    // A baseline outside the view counts as none: at a height of 20, 0 and 20 are kept while -1
    // and 24 are dropped. This is not reported as a failure.
    if (baseline && (*baseline < 0.0 || *baseline > size.height))
        return std::nullopt;
    return baseline;
}

std::optional<zox_spec::LabelSpacing> RecordingToolkit::label_spacing(NativeView view) {
    log("label_spacing", view);
    ViewRecord *record = live("label_spacing", view);
    if (!record)
        return std::nullopt;
    // The call brings no kind, so the one recorded for the view is used.
    auto it = label_spacings_.find(record->kind);
    return it == label_spacings_.end() ? std::nullopt : std::optional(it->second);
}

void RecordingToolkit::set_scroll_content(NativeView scroll_view, double width, double height) {
    log("set_scroll_content", scroll_view, number(width) + "x" + number(height));
    if (ViewRecord *record = live("set_scroll_content", scroll_view))
        record->scroll_content = Size{width, height};
}

void RecordingToolkit::set_a11y(NativeView view, const zox_spec::A11yProps &props) {
    log("set_a11y", view);
    if (ViewRecord *record = live("set_a11y", view))
        record->a11y = props;
}

void RecordingToolkit::set_tooltip(NativeView view, std::string_view text) {
    log("set_tooltip", view, std::string(text));
    if (ViewRecord *record = live("set_tooltip", view))
        record->tooltip = text;
}

// The target value is stored at once, so read_displayed answers the end of an animated change and
// not a value on the way.
void RecordingToolkit::set_opacity(NativeView view, const std::optional<AnimSpec> &anim, double opacity) {
    log("set_opacity", view, number(opacity));
    if (ViewRecord *record = live("set_opacity", view)) {
        record->opacity = opacity;
        record->opacity_anim = anim;
    }
}

// The animation is neither kept nor logged. The size is stored beside the matrix as it was given,
// apart from the view's frame.
void RecordingToolkit::set_transform(NativeView view, const zox_geometry::Transform &transform,
                                     const std::optional<AnimSpec> &, double width, double height) {
    log("set_transform", view);
    if (ViewRecord *record = live("set_transform", view)) {
        record->transform = transform;
        record->transform_size = Size{width, height};
    }
}

void RecordingToolkit::set_presented(NativeView view, bool shown) {
    log("set_presented", view, shown ? "shown" : "hidden");
    if (ViewRecord *record = live("set_presented", view))
        record->presented = shown;
}

void RecordingToolkit::set_cursor(NativeView view, std::optional<zox_spec::Cursor> cursor) {
    log("set_cursor", view);
    if (ViewRecord *record = live("set_cursor", view))
        record->cursor = std::move(cursor);
}

void RecordingToolkit::set_drag_region(NativeView view, bool region) {
    log("set_drag_region", view);
    if (ViewRecord *record = live("set_drag_region", view))
        record->drag_region = region;
}

void RecordingToolkit::set_layout_direction(NativeView view, std::string_view kind, bool right_to_left) {
    log("set_layout_direction", view, std::string(kind) + (right_to_left ? " rtl" : " ltr"));
    ViewRecord *record = live("set_layout_direction", view);
    if (record && kind_matches("set_layout_direction", *record, kind))
        record->right_to_left = right_to_left;
}

std::optional<NativeView> RecordingToolkit::set_selectable(NativeView view, bool selectable) {
    log("set_selectable", view, selectable ? "on" : "off");
    ViewRecord *record = live("set_selectable", view);
    if (!record)
        return std::nullopt;
    // Compared before the flag is overwritten. The flag is stored whether or not a replacement
    // follows, and before it, so that the copy made by replace already has the new value.
    bool changed = record->selectable != selectable;
    record->selectable = selectable;
    if (!changed || !answers_.replace_on_selectable)
        return std::nullopt;
    NativeView replacement = replace(*record);
    // The last logged call is still this one, since neither live nor replace logs anything; the
    // new view is noted there so a test can see the swap.
    calls_.back().child = replacement;
    return replacement;
}

std::optional<NativeView> RecordingToolkit::set_input_traits(NativeView view,
                                                             const zox_spec::TextInputTraits &traits) {
    log("set_input_traits", view, traits.secure ? "secure" : "plain");
    ViewRecord *record = live("set_input_traits", view);
    if (!record)
        return std::nullopt;
    // Only a change of the secure trait can lead to a swap; other traits are just stored. The
    // traits are written before replace copies the record, so the new view has them.
    bool swap = record->input_traits.secure != traits.secure && answers_.replace_on_secure;
    record->input_traits = traits;
    if (!swap)
        return std::nullopt;
    NativeView replacement = replace(*record);
    calls_.back().child = replacement;
    return replacement;
}

// Marks this view's record only. The views below keep their own flags, so a test must look at the
// view the call named.
void RecordingToolkit::set_subtree_enabled(NativeView view, NodeId node, bool enabled) {
    log("set_subtree_enabled", view, node.debug_string() + (enabled ? " on" : " off"));
    if (ViewRecord *record = live("set_subtree_enabled", view))
        record->enabled = enabled;
}

void RecordingToolkit::set_hit_slop(NativeView view, NodeId node, const zox_geometry::Insets &slop) {
    log("set_hit_slop", view, node.debug_string());
    if (ViewRecord *record = live("set_hit_slop", view))
        record->hit_slop = slop;
}

void RecordingToolkit::set_focusable(NativeView view, NodeId node, bool focusable) {
    log("set_focusable", view, node.debug_string() + (focusable ? " on" : " off"));
    if (ViewRecord *record = live("set_focusable", view))
        record->focusable = focusable;
}

// Doesn't take focus from the view that had it: two records can both read focused until the core
// turns one off.
void RecordingToolkit::focus(NativeView view, NodeId node, bool focused) {
    log("focus", view, node.debug_string() + (focused ? " on" : " off"));
    if (ViewRecord *record = live("focus", view))
        record->focused = focused;
}

// Gestures are added in order and not checked for duplicates, so enabling the same one twice shows
// up twice.
void RecordingToolkit::enable_gesture(NativeView view, NodeId node, zox_spec::GestureKind kind) {
    log("enable_gesture", view, node.debug_string() + " " + std::string(zox_spec::gesture_kind_name(kind)));
    if (ViewRecord *record = live("enable_gesture", view))
        record->gestures.push_back(kind);
}

zox_spec::Displayed RecordingToolkit::read_displayed(NativeView view) {
    log("read_displayed", view);
    const ViewRecord *record = live("read_displayed", view);
    if (!record)
        return {};
    zox_spec::Displayed shown;
    shown.opacity = record->opacity;
    if (record->frame) {
        // Frames are kept relative to the native parent; what is shown is in window coordinates.
        Rect frame = *record->frame;
        // Adds the origin of each ancestor that has a frame: a view at (5, 5) in a parent at (10,
        // 20), whose own parent is at (100, 0), is shown at (115, 25). The size stays the view's
        // own. Scroll positions and ancestors' transforms are not taken into account.
        for (auto at = record->parent; at; at = find(*at)->parent)
            if (const auto &outer = find(*at)->frame) {
                frame.x += outer->x;
                frame.y += outer->y;
            }
        shown.frame = frame;
    }
    // Only the translation of the view's own transform is answered, apart from the frame and not
    // added to it.
    shown.translation = zox_geometry::Point{record->transform.tx, record->transform.ty};
    return shown;
}

// Answers the snapshot held in the view's record, which a test can set through the non-const find.
// A refused view gives a default snapshot.
zox_spec::NativeSnapshot RecordingToolkit::read_native(NativeView view) {
    log("read_native", view);
    const ViewRecord *record = live("read_native", view);
    return record ? record->native : zox_spec::NativeSnapshot{};
}

// For an unknown or released view the callback is dropped, not kept. Several requests for one view
// are all queued, and tick runs them in the order asked.
void RecordingToolkit::request_frame(NativeView view, std::function<void(zox_spec::FrameStamp)> callback) {
    log("request_frame", view);
    if (live("request_frame", view))
        frame_requests_.push_back(FrameRequest{view, std::move(callback)});
}

// Only notes the rectangle asked for; no frame moves, so read_displayed answers the same as
// before.
void RecordingToolkit::scroll_to(NativeView scroll_view, const Rect &rect, bool animated) {
    log("scroll_to", scroll_view, rect_text(rect) + (animated ? " animated" : ""));
    if (ViewRecord *record = live("scroll_to", scroll_view))
        record->scrolled_to = rect;
}

// Keeps a copy of the last drawing only, while the log has just the number of operations.
void RecordingToolkit::replay(NativeView canvas, const std::vector<zox_spec::DrawOp> &ops, double width,
                              double height) {
    log("replay", canvas, std::to_string(ops.size()) + " ops");
    if (ViewRecord *record = live("replay", canvas)) {
        record->replayed = ops;
        record->replay_size = Size{width, height};
    }
}

// --- ToolkitDrag ---

void RecordingToolkit::set_drag_source(NativeView view, zox_spec::DragSource source) {
    log("set_drag_source", view);
    if (ViewRecord *record = live("set_drag_source", view))
        record->drag_source = std::move(source);
}

void RecordingToolkit::set_drop_target(NativeView view,
                                       const std::optional<zox_spec::transfer::Target> &target) {
    log("set_drop_target", view);
    if (ViewRecord *record = live("set_drop_target", view))
        record->drop_target = target;
}

// --- ToolkitLists ---

void RecordingToolkit::attach_list(NativeView list, const zox_spec::ListSource &source) {
    log("attach_list", list);
    if (ViewRecord *record = live("attach_list", list)) {
        // The source is in the record before list_reloaded runs, since rows may be bound through
        // it inside this very call (Answers::lists_bind_synchronously).
        record->list = source;
        list_reloaded(list);
    }
}

void RecordingToolkit::attach_tree(NativeView outline, const zox_spec::TreeSource &source) {
    log("attach_tree", outline);
    if (ViewRecord *record = live("attach_tree", outline))
        record->outline = source;
}

void RecordingToolkit::attach_refresh(NativeView view, zox_spec::RefreshHandle refresh) {
    log("attach_refresh", view);
    if (ViewRecord *record = live("attach_refresh", view))
        record->refresh = std::move(refresh);
}

// The request itself isn't kept. The answer is false for a view that attach_list was not called
// on, and for an unknown or released one, which is also reported.
bool RecordingToolkit::list_scroll(NativeView list, const zox_spec::ListScrollRequest &) {
    log("list_scroll", list);
    const ViewRecord *record = live("list_scroll", list);
    return record && record->list.has_value();
}

// The metrics of a backend without its own.
zox_spec::ListRowMetrics RecordingToolkit::list_row_metrics(NativeView list) {
    log("list_row_metrics", list);
    // Named with its class so that the base implementation runs; a plain call would come back to
    // this override without end.
    return Toolkit::list_row_metrics(list);
}

} // namespace zox_core::testing
