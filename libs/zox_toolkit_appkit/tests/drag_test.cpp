#include "appkit_fixture.h"

#include "zox_toolkit_appkit/transfer/drag.h"

#include "platform/appkit/dnd.h"

#include "zox_spec/transfer/mime.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <glib.h>

#include <map>

namespace zox_toolkit_appkit::testing {
namespace {

namespace tr = zox_spec::transfer;
using zox_geometry::Point;
using DragTest = AppKitTest;

tr::Offer text_offer(std::string text) {
    tr::Offer offer;
    offer.items.push_back(tr::Item{{tr::Representation("text/plain", text),
                                    tr::Representation("application/x-six", std::string("sixby"))}});
    return offer;
}

zox_spec::DragSource source_of(std::function<std::optional<tr::Offer>(Point)> f) {
    return std::make_shared<const std::function<std::optional<tr::Offer>(Point)>>(std::move(f));
}

// A drop whose data the test holds; reads answer at once.
struct FakeSession final : pa::DropSession {
    std::map<std::string, std::vector<std::uint8_t>> data;
    std::vector<std::string> reads;
    std::optional<bool> finished;
    void read(const std::string &mime, std::size_t limit,
              std::function<void(std::optional<std::vector<std::uint8_t>>)> done) override {
        reads.push_back(mime);
        auto it = data.find(mime);
        if (it == data.end())
            return done(std::nullopt);
        std::vector<std::uint8_t> bytes = it->second;
        if (bytes.size() > limit + 1)
            bytes.resize(limit + 1);
        done(std::move(bytes));
    }
    void finish(bool taken) override { finished = taken; }
};

std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

struct Delivered {
    std::vector<tr::Drop> drops;
    tr::Target target(std::initializer_list<std::string_view> types) {
        tr::Target t(types);
        t.on_drop = [this](tr::Drop d) {
            drops.push_back(std::move(d));
            return true;
        };
        return t;
    }
};

tr::Location over(std::vector<std::string> types) {
    tr::Location l;
    l.types = std::move(types);
    l.operations = {tr::Operation::Copy};
    l.point = {5, 5};
    return l;
}

TEST_F(DragTest, ADragStartsFourPointsFromThePressAndOnlyOnce) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    pa::Widget *w = widget_of(v);
    std::vector<Point> asked;
    int started = 0;
    auto previous = transfer::set_starter([&](pa::Widget *, const std::vector<pa::MimeData> &, Point) {
        ++started;
        return true;
    });
    toolkit().set_drag_source(v, source_of([&](Point p) {
                                  asked.push_back(p);
                                  return std::optional(text_offer("hi"));
                              }));
    EXPECT_TRUE(pa::has_drag_gesture(w));
    EXPECT_TRUE(transfer::pressed(w, {10, 10}));
    EXPECT_TRUE(transfer::dragged(w, {13.9, 10}));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(transfer::dragged(w, {10, 14}));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(transfer::dragged(w, {40, 40})); // the press is spent
    EXPECT_EQ(started, 1);
    EXPECT_EQ(asked, (std::vector<Point>{{10, 10}}));

    // A source that answers nothing starts nothing; a view that is no source passes events on.
    toolkit().set_drag_source(v, source_of([](Point) { return std::optional<tr::Offer>(); }));
    transfer::pressed(w, {0, 0});
    transfer::dragged(w, {9, 9});
    EXPECT_EQ(started, 1);
    // A source that fails is contained: no drag, and the gesture goes on.
    toolkit().set_drag_source(
        v, source_of([](Point) -> std::optional<tr::Offer> { throw std::runtime_error("source failed"); }));
    transfer::pressed(w, {0, 0});
    EXPECT_TRUE(transfer::dragged(w, {9, 9}));
    EXPECT_EQ(started, 1);
    toolkit().set_drag_source(v, nullptr);
    EXPECT_FALSE(pa::has_drag_gesture(w));
    EXPECT_FALSE(transfer::pressed(w, {0, 0}));
    EXPECT_FALSE(transfer::dragged(w, {9, 9}));
    EXPECT_FALSE(transfer::involved(w));
    transfer::set_starter(previous);
}

TEST_F(DragTest, ADragCarriesTheWholeOfferAndTheFirstItemsTypes) {
    tr::Offer offer = text_offer("hello");
    offer.items.push_back(tr::Item{{tr::Representation("image/png", std::string("PNG"))}});
    auto content = transfer::drag_content(offer);
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0].mime, tr::kTransferMime);
    auto back = tr::Offer::decode(*content[0].data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items.size(), 2u);
    EXPECT_EQ(content[1].mime, "text/plain");
    EXPECT_EQ(content[2].mime, "application/x-six");
}

TEST_F(DragTest, DropsDeliverThePayloadOrFallBackToTheItems) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    pa::Widget *w = widget_of(v);
    Delivered got;
    toolkit().set_drop_target(v, got.target({"text/plain", "text/uri-list"}));
    EXPECT_TRUE(pa::has_drop_target(w));

    // The payload keeps every item.
    tr::Offer two = text_offer("one");
    two.items.push_back(tr::Item{{tr::Representation("text/plain", std::string("two"))}});
    auto session = std::make_shared<FakeSession>();
    session->data[std::string(tr::kTransferMime)] = *two.encode();
    EXPECT_TRUE(transfer::receive(w, over({std::string(tr::kTransferMime), "text/plain"}), session));
    EXPECT_EQ(session->finished, true);
    ASSERT_EQ(got.drops.size(), 1u);
    EXPECT_EQ(got.drops[0].items.size(), 2u);

    // A payload over the limit is not read whole: the items are read instead.
    session = std::make_shared<FakeSession>();
    session->data[std::string(tr::kTransferMime)] = std::vector<std::uint8_t>(tr::kMaxPayloadBytes + 1);
    session->data["text/plain"] = bytes_of("plain");
    EXPECT_TRUE(transfer::receive(w, over({std::string(tr::kTransferMime), "text/plain"}), session));
    ASSERT_EQ(got.drops.size(), 2u);
    ASSERT_EQ(got.drops[1].items.size(), 1u);
    EXPECT_EQ(**got.drops[1].items[0].get("text/plain"), bytes_of("plain"));

    // Another application's file list: only local files arrive.
    session = std::make_shared<FakeSession>();
    session->data["text/uri-list"] = bytes_of("https://example.com/x\r\nfile:///tmp/a%20b.txt\r\n");
    EXPECT_TRUE(transfer::receive(w, over({"text/uri-list"}), session));
    ASSERT_EQ(got.drops.size(), 3u);
    EXPECT_EQ(got.drops[2].file_paths(), (std::vector<std::string>{"/tmp/a b.txt"}));

    // Nothing accepted, or no target: refused before anything is read.
    session = std::make_shared<FakeSession>();
    EXPECT_FALSE(transfer::receive(w, over({"image/png"}), session));
    EXPECT_TRUE(session->reads.empty());
    toolkit().set_drop_target(v, std::nullopt);
    EXPECT_FALSE(transfer::receive(w, over({"text/plain"}), session));
    EXPECT_FALSE(pa::has_drop_target(w));
}

TEST_F(DragTest, ADropTooLargeToReadWholeIsRefusedNotCut) {
    zox_spec::NativeView v = add("zox.container", std::any{});
    Delivered got;
    toolkit().set_drop_target(v, got.target({"text/plain", "application/x-big"}));
    auto session = std::make_shared<FakeSession>();
    session->data["text/plain"] = bytes_of("fits");
    session->data["application/x-big"] =
        std::vector<std::uint8_t>(tr::kMaxPayloadBytes); // with the text: over
    EXPECT_TRUE(transfer::receive(widget_of(v), over({"text/plain", "application/x-big"}), session));
    EXPECT_EQ(session->finished, false);
    EXPECT_TRUE(got.drops.empty());
}

TEST_F(DragTest, SourceAndTargetMoveWithTheirNode) {
    zox_spec::NativeView a = add("zox.container", std::any{});
    zox_spec::NativeView b = add("zox.container", std::any{});
    Delivered got;
    toolkit().set_drag_source(a, source_of([](Point) { return std::optional(text_offer("x")); }));
    toolkit().set_drop_target(a, got.target({"text/plain"}));
    transfer::moved(widget_of(a), widget_of(b));
    EXPECT_FALSE(transfer::involved(widget_of(a)));
    EXPECT_FALSE(pa::has_drag_gesture(widget_of(a)));
    EXPECT_TRUE(pa::has_drag_gesture(widget_of(b)));
    EXPECT_TRUE(pa::has_drop_target(widget_of(b)));
}

// A real drag inside the application, driven by XTEST on the test's X server.
TEST_F(DragTest, AnInAppDragReachesTheDropWithItsPayloadIntact) {
    zox_spec::NativeView from = add("zox.container", std::any{}, {20, 20, 80, 60});
    zox_spec::NativeView to = add("zox.container", std::any{}, {300, 20, 150, 150});
    Delivered got;
    toolkit().set_drop_target(to, got.target({"application/x-six"}));
    toolkit().set_drag_source(from, source_of([](Point) { return std::optional(text_offer("dragged")); }));
    pa::settle(widget_of(to));

    Display *x = XOpenDisplay(nullptr);
    ASSERT_TRUE(x);
    // A point of a widget on the screen: through its surface's X window.
    auto screen = [&](zox_spec::NativeView v, double px, double py) {
        pa::Widget *w = widget_of(v);
        GtkNative *native = gtk_widget_get_native(w);
        double nx = px, ny = py, ox = 0, oy = 0;
        gtk_widget_translate_coordinates(w, GTK_WIDGET(native), px, py, &nx, &ny);
        gtk_native_get_surface_transform(native, &ox, &oy);
        Window xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(x, xid, DefaultRootWindow(x), int(nx + ox), int(ny + oy), &rx, &ry, &child);
        return std::pair{double(rx), double(ry)};
    };
    auto spin = [](int ms) {
        gint64 until = g_get_monotonic_time() + ms * 1000;
        while (g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, FALSE), g_usleep(500);
    };
    auto move = [&](double px, double py) {
        XTestFakeMotionEvent(x, -1, int(px), int(py), CurrentTime);
        XFlush(x);
        spin(15);
    };
    auto [wx, wy] = screen(from, 40, 30);
    auto [tx, ty] = screen(to, 60, 60);
    move(wx, wy);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    spin(30);
    for (int i = 1; i <= 20; ++i)
        move(wx + (tx - wx) * i / 20.0, wy + (ty - wy) * i / 20.0);
    spin(50);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    gint64 until = g_get_monotonic_time() + 5'000'000;
    while (got.drops.empty() && g_get_monotonic_time() < until)
        g_main_context_iteration(nullptr, FALSE), g_usleep(500);
    XCloseDisplay(x);
    ASSERT_EQ(got.drops.size(), 1u);
    EXPECT_TRUE(got.drops[0].from_app);
    ASSERT_EQ(got.drops[0].items.size(), 1u);
    auto six = got.drops[0].items[0].get("application/x-six");
    ASSERT_TRUE(six);
    EXPECT_EQ(std::string((*six)->begin(), (*six)->end()), "sixby");
}

} // namespace
} // namespace zox_toolkit_appkit::testing
