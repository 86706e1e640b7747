/*
 * Applies accessibility properties to native widgets and reads them back for snapshots and tree
 * dumps. Setting writes to the widget and to a side record keyed by the view; reading prefers that
 * record and asks the widget for the rest. The app_labeled table marks views whose label was set
 * explicitly, which decides both when a label is reset and which label is reported. Records and
 * announcements live in one per-thread root, so they are seen only on the thread that wrote them.
 */
#include "zox_toolkit_appkit/a11y/a11y.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/accessible.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/text.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/log/log.h"

#include <deque>
#include <sstream>

namespace zox_toolkit_appkit::a11y {
namespace pa = platform::appkit;
using zox_spec::Role;
using zox_spec::RoleKind;

namespace {

// Identifier and role survive a later update that omits them, while the value is overwritten by
// each update, even with nothing.
struct Record {
    std::optional<std::string> identifier;
    std::optional<std::string> value;
    Role role; // None: the widget's own
};

constexpr std::size_t kKeptAnnouncements = 64;

struct Root {
    SideTable<Record> records = SideTable<Record>::build();
    std::deque<Announcement> said;
};

Root &root() {
    Root &r = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return r;
}

// Must stay the mirror of role_of(): Toggle goes out as Checkbox and comes back as Toggle. A pair
// added to one switch belongs in the other too.
pa::AccessibleRole native_role(RoleKind kind) {
    using R = pa::AccessibleRole;
    switch (kind) {
    case RoleKind::Button:
        return R::Button;
    case RoleKind::Toggle:
        return R::Checkbox;
    case RoleKind::Slider:
        return R::Slider;
    case RoleKind::TextInput:
        return R::TextBox;
    case RoleKind::Heading:
        return R::Heading;
    case RoleKind::Image:
        return R::Img;
    case RoleKind::Meter:
        return R::Meter;
    case RoleKind::Group:
        return R::Group;
    case RoleKind::Tree:
        return R::Tree;
    case RoleKind::TreeItem:
        return R::TreeItem;
    case RoleKind::Tab:
        return R::Tab;
    case RoleKind::TabList:
        return R::TabList;
    case RoleKind::None:
        break;
    }
    return R::Other;
}

// Gives nothing, rather than a None role, for widgets whose native role has no counterpart here.
std::optional<Role> role_of(pa::AccessibleRole role) {
    using R = pa::AccessibleRole;
    switch (role) {
    case R::Button:
        return Role(RoleKind::Button);
    case R::Checkbox:
        return Role(RoleKind::Toggle);
    case R::Slider:
        return Role(RoleKind::Slider);
    case R::TextBox:
        return Role(RoleKind::TextInput);
    case R::Heading:
        return Role(RoleKind::Heading);
    case R::Img:
        return Role(RoleKind::Image);
    case R::Meter:
        return Role(RoleKind::Meter);
    case R::Group:
        return Role(RoleKind::Group);
    case R::Tree:
        return Role(RoleKind::Tree);
    case R::TreeItem:
        return Role(RoleKind::TreeItem);
    case R::Tab:
        return Role(RoleKind::Tab);
    case R::TabList:
        return Role(RoleKind::TabList);
    case R::Label: // a text role: our roles have none
    case R::Other:
        break;
    }
    return std::nullopt;
}

} // namespace

void set_a11y(pa::Widget *view, const zox_spec::A11yProps &props) {
    Key k = key_of(view_of(view));
    // Starts from the earlier record so that fields missing from these props keep their last
    // value.
    Record record = root().records.get(k).value_or(Record{});
    if (props.identifier)
        record.identifier = props.identifier;
    // Taking the key succeeds only if an earlier call set a label, so a widget that never had one
    // is not reset.
    if (props.label) {
        pa::set_accessible_label(view, *props.label);
        tables().app_labeled.insert(k, Unit{});
    } else if (tables().app_labeled.take(k)) {
        pa::reset_accessible_label(view);
    }
    // Hint, value and the hidden flag are passed on at each call, present or not; role, expanded
    // and selected are left as they were when absent.
    pa::set_accessible_description(view, props.hint);
    pa::set_accessible_value_text(view, props.value);
    record.value = props.value;
    if (!props.role.is_none()) {
        record.role = props.role;
        pa::set_accessible_role(view, native_role(props.role.kind));
        if (props.role.kind == RoleKind::Heading && props.role.level > 0)
            pa::set_heading_level(view, props.role.level);
    }
    if (props.expanded)
        pa::set_accessible_expanded(view, *props.expanded);
    if (props.selected)
        pa::set_accessible_selected(view, *props.selected);
    // Unhiding makes the view and its subtree elements again.
    pa::set_accessible_hidden(view, props.hidden);
    root().records.insert(k, std::move(record));
}

void read_into(pa::Widget *view, zox_spec::NativeSnapshot &s) {
    Key k = key_of(view_of(view));
    std::optional<Record> record = root().records.get(k);
    // The recorded role wins because a live widget may not be able to show the role it was given.
    if (record && !record->role.is_none())
        s.role = record->role;
    else
        s.role = role_of(pa::accessible_role(view));
    // An explicit label comes before the visible text: a button titled "x" but labelled "Close"
    // reads as "Close". When no branch applies, the snapshot's label is left untouched.
    if (tables().app_labeled.contains(k))
        s.label = pa::accessible_label(view);
    else if (pa::is_button(view) && pa::button_title_shown(view))
        s.label = pa::button_title(view);
    else if (pa::is_label(view))
        s.label = pa::label_text(view);
    if (record) {
        s.value = record->value;
        s.identifier = record->identifier;
    }
}

namespace {

// Prints parents before children, indented two spaces per level, so a grandchild of the starting
// view gets four.
void describe(pa::Widget *view, int depth, std::ostringstream &out) {
    Key k = key_of(view_of(view));
    out << std::string(std::size_t(depth) * 2, ' ') << pa::type_name(view);
    if (auto kind = tables().kinds.get(k))
        out << " " << *kind;
    if (auto f = tables().base_frames.get(k))
        out << " (" << f->x << ", " << f->y << ", " << f->width << ", " << f->height << ")";
    zox_spec::NativeSnapshot s;
    read_into(view, s);
    if (s.role)
        out << " role " << *s.role;
    if (s.label)
        out << " label \"" << *s.label << "\"";
    // Secure entries are left out so that typed passwords never reach the log through dump_tree().
    if (pa::is_entry(view) && !pa::entry_secure(view))
        out << " text \"" << pa::entry_text(view) << "\"";
    if (!pa::is_visible(view))
        out << " hidden";
    out << "\n";
    for (pa::Widget *child : pa::children_of(view))
        describe(child, depth + 1, out);
}

} // namespace

std::string describe_tree(pa::Widget *view) {
    std::ostringstream out;
    describe(view, 0, out);
    return out.str();
}

void dump_tree(pa::Widget *view) {
    ZOX_LOG_AT(zox_process::log::Level::Info, "zox_toolkit_appkit", describe_tree(view));
}

void announce(std::string_view text, bool urgent) {
    auto &said = root().said;
    said.push_back(Announcement{std::string(text), urgent ? 90 : 50});
    // One is added per call, so removing one is enough: the 65th announcement pushes out the
    // oldest.
    if (said.size() > kKeptAnnouncements)
        said.pop_front();
}

std::vector<Announcement> announcements() {
    return {root().said.begin(), root().said.end()};
}

} // namespace zox_toolkit_appkit::a11y
