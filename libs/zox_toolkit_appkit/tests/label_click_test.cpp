// A click on a label's link, given as the user gives it: GTK's own link
// handling reports the URL once, and a click beside the link reports nothing.
#include "appkit_fixture.h"

#include "platform/appkit/testing/synth.h"

#include "zox_spec/props/node_props.h"

#include <gtest/gtest.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;

TEST_F(AppKitTest, AClickOnALabelsLinkReportsItsUrlOnce) {
    zox_spec::LabelProps props;
    props.text = "Read the guide";
    props.font.font = zox_spec::Font::system(13);
    zox_spec::TextRun link;
    link.start = 9;
    link.end = 14; // "guide"
    link.link = "https://example.org/guide";
    props.runs = {link};
    zox_spec::NativeView v = add("zox.label", props, {0, 0, 300, 30});
    pa::testing::Synth synth(window);
    auto links = [&] {
        std::vector<std::string> out;
        for (const auto &[node, e] : events)
            if (const auto *l = e.get_if<Event::Link>())
                out.push_back(l->url);
        return out;
    };
    synth.click(widget_of(v), 4, 15); // on "Read", beside the link
    pa::testing::Synth::pump(200);
    EXPECT_TRUE(links().empty());
    // The link's end of the text, as the label lays it out.
    double x = toolkit().measure(v, "zox.label", {}).width - 6;
    synth.click(widget_of(v), x, 15);
    pa::testing::Synth::pump(300);
    EXPECT_EQ(links(), std::vector<std::string>{"https://example.org/guide"});
    toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
