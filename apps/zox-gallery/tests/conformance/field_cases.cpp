// Text fields on the real window: typing reaches the bound text and what
// shows it, Return and Escape do what the field says once GTK gave it the
// focus, and a new bound text reaches the GTK entry. The combo box keeps its
// text in step with its suggestions the same way.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/combobox/combo_box.h"
#include "zox_pieces/containers/containers.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct FieldState {
    std::optional<Signal<std::string>> name;
    int submitted = 0;
};

Body field_follows_typing(std::shared_ptr<FieldState> s, Drive d) {
    GALLERY_STEP(d.input("name", "Ada"));
    GALLERY_STEP(d.assert_text("greeting", "Hello, Ada"));
    GALLERY_STEP(d.assert_native("name", native_text("Ada")));
    GALLERY_CHECK(s->name->get_untracked() == "Ada",
                  "the bound text is \"" + s->name->get_untracked() + "\"");
    GALLERY_STEP(d.focus("name"));
    GALLERY_STEP(d.assert_focused("name", true));
    GALLERY_STEP(d.key(std::nullopt, "Enter"));
    GALLERY_CHECK(s->submitted == 1, "Return submitted " + std::to_string(s->submitted) + " times");
    GALLERY_STEP(d.key(std::nullopt, "Escape"));
    GALLERY_STEP(d.assert_native("name", native_text("")));
    GALLERY_STEP(d.assert_text("greeting", "Hello, "));
    s->name->set("Grace");
    GALLERY_STEP(d.assert_native("name", native_text("Grace")));
    GALLERY_STEP(d.assert_text("greeting", "Hello, Grace"));
    co_return DriveResult{};
}

struct ComboState {
    std::optional<Signal<std::vector<std::string>>> cities;
    std::optional<Signal<std::string>> city;
};

Body combo_keeps_its_text(std::shared_ptr<ComboState> s, Drive d) {
    GALLERY_STEP(d.select("city", 2));
    GALLERY_CHECK(s->city->get_untracked() == "Lima",
                  "choosing the third city gave \"" + s->city->get_untracked() + "\"");
    GALLERY_STEP(d.assert_native("city", native_text("Lima")));
    GALLERY_STEP(d.input("city", "Quito"));
    GALLERY_STEP(d.assert_text("chosen", "Quito"));
    // Out of range: the text stays.
    GALLERY_STEP(d.select("city", 7));
    GALLERY_CHECK(s->city->get_untracked() == "Quito", "an index past the suggestions changed the text");
    s->cities->set({"Accra", "Baku"});
    s->city->set("Baku");
    GALLERY_STEP(d.assert_native("city", native_text("Baku")));
    GALLERY_STEP(d.assert_text("chosen", "Baku"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(text_field_follows_typing_keys_and_binding) {
    auto s = std::make_shared<FieldState>();
    Case c = with_page(Case{}.proves("zox.text_field").proves_duty("focus").shot("start"), [s] {
        s->name = Signal<std::string>("");
        s->submitted = 0;
        Signal<std::string> name = *s->name;
        return p::column(zox_core::PieceFn([s, name](zox_core::BuildCx cx) {
                             return with_id(TextField(name)
                                                .placeholder("Your name")
                                                .on_submit([s] { ++s->submitted; })
                                                .build(cx),
                                            "name");
                         }),
                         p::label([name] { return "Hello, " + name.get(); }).id("greeting"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return field_follows_typing(s, std::move(d)); });
}

ZOX_TEST(combo_box_keeps_its_text_with_its_suggestions) {
    auto s = std::make_shared<ComboState>();
    Case c = with_page(Case{}.proves("zox.piece.combobox").require(zox_spec::Cap::ComboBox), [s] {
        s->cities = Signal<std::vector<std::string>>({"Oslo", "Pune", "Lima"});
        s->city = Signal<std::string>("Oslo");
        Signal<std::string> city = *s->city;
        return p::column(p::ComboBox(*s->cities, city).placeholder("City").id("city"),
                         p::label([city] { return city.get(); }).id("chosen"))
            .spacing(12);
    });
    return with_body(std::move(c), [s](Drive d) { return combo_keeps_its_text(s, std::move(d)); });
}

} // namespace zox_gallery::cases
