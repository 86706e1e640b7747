// A session recorded into a file on one tree and played back through the
// player on a fresh tree of the same app: what reached which element, and
// which routes were shown, come out the same.
#include "zox_script/record/player.h"
#include "zox_script/record/recorder.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/nav/nav.h"
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_harness.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_spec/props/node_props.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zox_script::record {
namespace {

using namespace std::chrono_literals;
using zox_spec::Event;

// The user-facing kinds, written out so a difference reads plainly; the
// position of a tap, editing around typing and the value while dragging are left out.
std::optional<std::string> meaning(const Event &e) {
    if (e.is<Event::Tap>())
        return "tap";
    if (const auto *x = e.get_if<Event::Input>())
        return "input " + x->text;
    if (const auto *x = e.get_if<Event::Toggle>())
        return std::string("toggle ") + (x->on ? "on" : "off");
    if (const auto *x = e.get_if<Event::ValueCommitted>()) {
        std::ostringstream out;
        out << "value " << x->value;
        return out.str();
    }
    if (const auto *x = e.get_if<Event::Select>())
        return "select " + std::to_string(x->index);
    if (const auto *x = e.get_if<Event::Activate>())
        return "activate " + std::to_string(x->index);
    return std::nullopt;
}

// The same small app built on whatever tree is installed: labelled elements
// with ids, a navigation container that shows one of its pages, a button that
// opens the settings and a list whose second row opens the about page.
class SessionApp {
public:
    explicit SessionApp(zox_core::testing::TreeHarness &harness) : harness_(harness) {
        zox_core::nav::clear_controllers();
        auto shown = std::make_shared<std::string>();
        auto heard = heard_;
        zox_core::nav::NavController pages;
        pages.open = [shown, heard](const std::string &segment) {
            if (segment != "" && segment != "settings" && segment != "about")
                return false;
            if (*shown != segment)
                heard->push_back("route: " + (segment.empty() ? std::string("/") : segment));
            *shown = segment;
            return true;
        };
        pages.open_pending = pages.open;
        pages.back = [](bool) { return false; };
        pages.segment = [shown] { return *shown; };
        pages.path = [shown] {
            return shown->empty() ? std::vector<std::string>{} : std::vector<std::string>{*shown};
        };
        pages.layer = [] { return 0; };
        pages.active = [] { return true; };
        zox_core::nav::register_nav(pages);

        element("go", "Go");
        element("name", "Name");
        element("remember", "Remember me");
        element("volume", "Volume");
        element("items", "Items");
        element("open_settings", "Settings", [](const Event &e) {
            if (e.is<Event::Tap>())
                zox_core::nav::navigate("settings");
        });
        element("sections", "Sections", [](const Event &e) {
            if (const auto *x = e.get_if<Event::Select>(); x && x->index == 1)
                zox_core::nav::navigate("about");
        });
        zox_core::with_tree([](zox_core::TreeOps &t) { t.layout_if_needed(); });
    }

    // Sends the event the way the backend reports a user's action.
    void user(const std::string &id, Event event) {
        harness_.toolkit().send(nodes_.at(id).node_id(), std::move(event));
    }

    const std::vector<std::string> &heard() const { return *heard_; }

private:
    void element(const std::string &id, const std::string &text,
                 std::function<void(const Event &)> reacts = {}) {
        zox_core::RNode node =
            zox_core::BuildCx(harness_.root()).leaf("zox.label", zox_spec::LabelProps{text, {}, {}, {}, {}});
        auto heard = heard_;
        zox_core::with_tree([&](zox_core::TreeOps &t) {
            t.set_id(node, id);
            t.on_event(node, std::make_shared<const std::function<void(const Event &)>>(
                                 [heard, id, reacts](const Event &e) {
                                     if (auto m = meaning(e))
                                         heard->push_back(id + ": " + *m);
                                     if (reacts)
                                         reacts(e);
                                 }));
        });
        nodes_.emplace(id, node);
    }

    zox_core::testing::TreeHarness &harness_;
    std::map<std::string, zox_core::RNode> nodes_;
    std::shared_ptr<std::vector<std::string>> heard_ = std::make_shared<std::vector<std::string>>();
};

std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RecordThenPlay : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("zox-round-trip-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        zox_core::testing::test_platform();
        stop();
        clear();
    }
    void TearDown() override {
        stop_playback();
        stop();
        clear();
        harness_.reset();
        zox_core::nav::clear_controllers();
        std::filesystem::remove_all(folder_);
    }
    zox_core::testing::TreeHarness &fresh_tree() {
        if (harness_)
            harness_->end();
        harness_.reset();
        harness_.emplace(800.0, 600.0, zox_core::testing::gtest_failure_sink());
        return *harness_;
    }
    // Runs the main loop until the playback thread has played every step.
    void play_to_the_end() {
        auto &platform = zox_core::testing::test_platform();
        for (int i = 0; i < 20000 && is_playing(); ++i) {
            platform.advance(1);
            std::this_thread::sleep_for(1ms);
        }
        platform.run_due();
        EXPECT_FALSE(is_playing());
    }

    std::filesystem::path folder_;
    std::optional<zox_core::testing::TreeHarness> harness_;
};

TEST_F(RecordThenPlay, AFreshTreeHearsTheSameActionsAndShowsTheSameRoutes) {
    const std::filesystem::path file = folder_ / "session.yaml";
    std::vector<std::string> first_heard;
    {
        SessionApp app(fresh_tree());
        start_to_file(file);
        app.user("go", Event::Tap{});
        app.user("go", Event::TapAt{{4, 4}}); // the same click, reported with its position
        app.user("name", Event::Input{"A"});
        app.user("name", Event::Input{"Ad"});
        app.user("name", Event::Input{"Ada"});
        app.user("remember", Event::Toggle{true});
        app.user("volume", Event::ValueChanging{0.5});
        app.user("volume", Event::ValueChanging{0.75});
        app.user("volume", Event::ValueCommitted{0.75});
        app.user("items", Event::Select{2});
        app.user("items", Event::Activate{4});
        app.user("open_settings", Event::Tap{});
        app.user("remember", Event::Toggle{false});
        app.user("sections", Event::Select{1});
        app.user("go", Event::Tap{});
        stop();
        first_heard = app.heard();
    }
    // What the user did, as this app heard it.
    const std::vector<std::string> typed = {"go: tap",
                                            "name: input A",
                                            "name: input Ad",
                                            "name: input Ada",
                                            "remember: toggle on",
                                            "volume: value 0.75",
                                            "items: select 2",
                                            "items: activate 4",
                                            "open_settings: tap",
                                            "route: settings",
                                            "remember: toggle off",
                                            "sections: select 1",
                                            "route: about",
                                            "go: tap"};
    EXPECT_EQ(first_heard, typed);

    const std::string yaml = read_file(file);
    ASSERT_TRUE(is_playable(yaml)) << yaml;
    // The taps and the selection that opened a page are kept as the routes they opened.
    EXPECT_NE(yaml.find("- navigate:\n    route: settings\n"), std::string::npos) << yaml;
    EXPECT_EQ(yaml.find("open_settings"), std::string::npos) << yaml;
    EXPECT_EQ(yaml.find("sections"), std::string::npos) << yaml;

    SessionApp again(fresh_tree());
    auto started = play(yaml);
    ASSERT_TRUE(started) << started.error();
    play_to_the_end();
    // Typing arrives as the text typed; a page opens by its route, not by the tap that opened it.
    const std::vector<std::string> replayed = {"go: tap",
                                               "name: input Ada",
                                               "remember: toggle on",
                                               "volume: value 0.75",
                                               "items: select 2",
                                               "items: activate 4",
                                               "route: settings",
                                               "remember: toggle off",
                                               "route: about",
                                               "go: tap"};
    EXPECT_EQ(again.heard(), replayed) << yaml;
    EXPECT_EQ(zox_core::nav::current_route(), std::optional<std::string>("about"));
}

} // namespace
} // namespace zox_script::record
