/*
 * Covers the inputs that pieces accept, which are constants, closures, tokens and signals, and
 * their conversion to the type a piece needs. Conversions are checked by reading a Reactive with
 * get. TextSource and FractionSource are checked through initial, which gives the starting value,
 * and bind_to, which hands later changes to an apply function once the signals are flushed.
 * Bindings are made inside scope_ and end with it.
 */
#include "support.h"

#include "zox_pieces/sources/conversions.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"
#include "zox_pieces/tokens/tokens.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_geometry::Color;
using zox_geometry::Insets;
using zox_reactive::Signal;

using Sources = PiecesTest;

TEST_F(Sources, TokensGiveTheirTableLengths) {
    std::vector<double> space, radius;
    // The numbers 0 to 4 run from XSmall to XLarge, so the order of the enumerators has to match
    // the table: Medium is number 2 and gives a space of 12 or a radius of 10.
    for (int i = 0; i < 5; ++i) {
        space.push_back(length_of(Space(i)));
        radius.push_back(length_of(Radius(i)));
    }
    EXPECT_EQ(space, (std::vector<double>{4, 8, 12, 16, 24}));
    EXPECT_EQ(radius, (std::vector<double>{4, 6, 10, 14, 20}));
    EXPECT_EQ(Reactive<Insets>(Space::Medium).get(), (Insets{12, 12, 12, 12}));

    Signal<Space> step(Space::XLarge);
    Reactive<Insets> insets(step);
    Reactive<double> length(step);
    EXPECT_EQ(insets.get(), (Insets{24, 24, 24, 24}));
    step.set(Space::XSmall);
    // Both inputs share one signal and look it up when read, so the new value is there without a
    // flush.
    EXPECT_EQ(length.get(), 4.0);

    Signal<Radius> corner(Radius::XSmall);
    Reactive<Corner> r(corner);
    EXPECT_EQ(r.get(), Corner::points_of(4));
    corner.set(Radius::Medium);
    EXPECT_EQ(r.get(), Corner::points_of(10));
    corner.set(Radius::XLarge);
    EXPECT_EQ(r.get(), Corner::points_of(20));
}

TEST_F(Sources, SignalsConvertOnEachRead) {
    Signal<double> n(3.0);
    EXPECT_EQ(Reactive<Insets>(n).get(), (Insets{3, 3, 3, 3}));
    EXPECT_EQ(Reactive<Corner>(n).get(), Corner::points_of(3));
    Signal<Color> c(Color{1, 0, 0, 1});
    EXPECT_EQ(Reactive<zox_spec::Ink>(c).get(), zox_spec::Ink::fixed({1, 0, 0, 1}));
    EXPECT_EQ(Reactive<zox_spec::Paint>(c).get(), zox_spec::Paint(zox_spec::Ink::fixed({1, 0, 0, 1})));
    Signal<zox_spec::SystemColor> role(zox_spec::SystemColor::Link);
    EXPECT_EQ(Reactive<zox_spec::Paint>(role).get(),
              zox_spec::Paint(zox_spec::Ink::system(zox_spec::SystemColor::Link)));
    Signal<zox_spec::Symbol> symbol(zox_spec::Symbol{});
    EXPECT_EQ(Reactive<ImageName>(symbol).get().name, zox_spec::image_name(zox_spec::Symbol{}));
    Signal<std::string> name("logo");
    EXPECT_EQ(Reactive<ImageName>(name).get(), ImageName{"logo"});
    // Inks and gradients as paints; a moving colour or ink is read through its value signal.
    Signal<zox_spec::Ink> ink(zox_spec::Ink::system(zox_spec::SystemColor::Link));
    Reactive<zox_spec::Paint> ink_paint(ink);
    EXPECT_EQ(ink_paint.get(), zox_spec::Paint(zox_spec::Ink::system(zox_spec::SystemColor::Link)));
    // The same Reactive is read again after the change, which shows that it kept the signal and
    // not the ink it held at first.
    ink.set(zox_spec::Ink::fixed({0, 1, 0, 1}));
    EXPECT_EQ(ink_paint.get(), zox_spec::Paint(zox_spec::Ink::fixed({0, 1, 0, 1})));
    zox_spec::LinearGradient linear = zox_spec::LinearGradient::horizontal({1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(Reactive<zox_spec::Paint>(Signal<zox_spec::LinearGradient>(linear)).get(),
              zox_spec::Paint(linear));
    // Only the stops are filled in, since the comparison is between the converted paint and one
    // made directly from the same gradient.
    zox_spec::RadialGradient radial;
    radial.stops = linear.stops;
    EXPECT_EQ(Reactive<zox_spec::Paint>(Signal<zox_spec::RadialGradient>(radial)).get(),
              zox_spec::Paint(radial));
    zox_spec::ConicGradient conic;
    conic.stops = linear.stops;
    EXPECT_EQ(Reactive<zox_spec::Paint>(Signal<zox_spec::ConicGradient>(conic)).get(),
              zox_spec::Paint(conic));
}

TEST_F(Sources, AnUntrackedReadInsideAnEffectDoesNotSubscribeIt) {
    Signal<double> v(1.0);
    // The closure holds a copy of the signal, yet sees the later set through v: copies of a Signal
    // share one value.
    Reactive<double> input([v] { return v.get() * 2; });
    int untracked_runs = 0, tracked_runs = 0;
    scope_.enter([&] {
        // Each effect runs once when it is made. After the set only b runs again, because get
        // subscribes it to v through the closure, which gives 1 run against 2. The effects do not
        // end with the local variables a and b: b still runs after the lambda has returned.
        zox_reactive::Effect a([&] {
            input.get_untracked();
            ++untracked_runs;
        });
        zox_reactive::Effect b([&] {
            input.get();
            ++tracked_runs;
        });
    });
    v.set(5.0);
    flush();
    EXPECT_EQ(untracked_runs, 1);
    EXPECT_EQ(tracked_runs, 2);
}

TEST_F(Sources, AStaticTextBindsNothingAndAnUnchangedOneAppliesNothing) {
    std::vector<std::string> applied;
    auto apply = [&](RNode, std::string t) { applied.push_back(t); };
    // A fixed text has nothing to follow, so binding it leaves no node behind in the scope,
    // whereas the signal below adds exactly one.
    scope_.enter([&] { TextSource("fixed").bind_to(root(), apply); });
    EXPECT_EQ(owned_nodes(), 0u);
    Signal<std::string> text("a");
    TextSource source(text);
    EXPECT_EQ(source.initial(), "a");
    scope_.enter([&] { source.bind_to(root(), apply); });
    EXPECT_EQ(owned_nodes(), 1u);
    // Binding does not apply the current text. Whoever binds must put initial() in place first, or
    // the starting text never shows.
    EXPECT_TRUE(applied.empty());
    text.set("a");
    flush();
    EXPECT_TRUE(applied.empty());
    text.set("b");
    flush();
    EXPECT_EQ(applied, std::vector<std::string>{"b"});
    // Disposing the scope ends the binding, so the c set afterwards is not applied although the
    // signal itself lives on.
    scope_.dispose();
    text.set("c");
    flush();
    EXPECT_EQ(applied, std::vector<std::string>{"b"});
}

TEST_F(Sources, FractionsAreClampedWhereThePieceUsesThem) {
    EXPECT_EQ(FractionSource(-0.5).initial(), 0.0);
    EXPECT_EQ(FractionSource(1.7).initial(), 1.0);
    Signal<double> f(1.5);
    FractionSource source(f);
    EXPECT_EQ(source.resolve(), 1.5); // the conversion itself does not clamp
    EXPECT_EQ(source.initial(), 1.0);
    std::vector<double> applied;
    scope_.enter([&] { source.bind_to(root(), [&](RNode, double v) { applied.push_back(v); }); });
    f.set(2.0); // still 1 once clamped
    flush();
    // The comparison is made on clamped values: 1.5 and 2.0 are both 1 and apply nothing, while
    // -3.0 becomes 0 and makes the single call.
    f.set(-3.0);
    flush();
    EXPECT_EQ(applied, std::vector<double>{0.0});
}

TEST_F(Sources, AFocusBindingReadsAndWritesItsSignal) {
    Signal<bool> focused(false);
    // The binding stands for the signal in both directions: what is written through it shows in
    // the signal, and read gives the signal's present value.
    FocusBinding binding = into_focus_binding(focused);
    EXPECT_FALSE(binding.read());
    binding.write(true);
    EXPECT_TRUE(focused.get_untracked());
    binding.write(false);
    EXPECT_FALSE(binding.read());
}

} // namespace
} // namespace zox_pieces::test
