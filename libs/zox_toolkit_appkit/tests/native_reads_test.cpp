// What automation reads back from the combo box, the disclosure header and
// the list row: what their GTK widgets show, after a patch as at the start.
#include "appkit_fixture.h"

#include "platform/appkit/controls.h"

#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include <gtest/gtest.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::NativeSnapshot;
using zox_spec::NativeView;

// Reads are done twice, so an answer taken from the props at creation would fail the second round.
TEST_F(AppKitTest, ComposedControlsAnswerWhatTheirWidgetsShow) {
    NativeView combo = add("zox.piece.combobox", zox_spec::ComboProps{{"Oslo", "Lima"}, "Oslo", "City"});
    NativeView header = add("zox.piece.disclosure", zox_spec::DisclosureProps{"Details", false, true});
    zox_spec::ListItemProps row;
    row.title = "Inbox";
    row.subtitle = "3 unread";
    NativeView item = add("zox.list_item", row);

    // An empty checked means the control has no on/off state, as for the combo box. For the header
    // it tells whether it is expanded, for the row whether it is selected.
    struct Read {
        NativeView view;
        std::optional<std::string> text;
        std::optional<bool> checked;
    };
    auto check = [&](const std::vector<Read> &reads, const char *when) {
        for (const Read &r : reads) {
            NativeSnapshot s = toolkit().read_native(r.view);
            EXPECT_EQ(s.text, r.text) << when;
            EXPECT_EQ(s.checked, r.checked) << when << " " << r.text.value_or("");
        }
    };
    check({{combo, "Oslo", std::nullopt}, {header, "Details", false}, {item, "Inbox", false}}, "built");

    // The text goes straight into the GTK entry, past the toolkit, and "Quito" is not among the
    // choices. The read must therefore come from the entry itself.
    pa::entry_set_text(pa::combo_entry(widget_of(combo)), "Quito"); // as the user types
    patch(header, "zox.piece.disclosure",
          zox_spec::DisclosurePatch{zox_spec::DisclosurePatch::Expanded{true}});
    patch(item, "zox.list_item", zox_spec::ListItemPatch{zox_spec::ListItemPatch::Selected{true}});
    // The patches touched one property each, so the titles must read as before. The row's text is
    // its title alone, without the subtitle.
    check({{combo, "Quito", std::nullopt}, {header, "Details", true}, {item, "Inbox", true}}, "changed");
    for (NativeView v : {combo, header, item})
        toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
