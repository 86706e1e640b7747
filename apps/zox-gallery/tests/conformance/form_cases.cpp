// A form on the real window: each row puts its label beside its control and
// names the control after it on the GTK widget, and the controls inside the
// rows take typing and clicks as they do anywhere.
#include "case_support.h"

#include "../../controls.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/forms/forms.h"
#include "zox_pieces/leaves/label.h"

#include "zox_reactive/signal.h"

namespace zox_gallery::cases {

namespace p = zox_pieces;
using zox_reactive::Signal;

namespace {

struct FormState {
    std::optional<Signal<std::string>> name;
    std::optional<Signal<bool>> alerts;
};

DriveResult labelled_beside(std::string_view control, std::string_view label) {
    auto native = native_of(control);
    if (!native || native->label != std::optional<std::string>(std::string(label)))
        return Drive::check(false,
                            std::string(control) + " is not named \"" + std::string(label) + "\" on GTK (" +
                                (native && native->label ? *native->label : std::string("no name")) + ")");
    return {};
}

Body form_rows(std::shared_ptr<FormState> s, Drive d) {
    GALLERY_STEP(d.wait_idle());
    GALLERY_STEP(zox_core::conformance::ready(labelled_beside("form-name", "Name")));
    GALLERY_STEP(zox_core::conformance::ready(labelled_beside("form-alerts", "Alerts")));
    auto field = frame_of("form-name"), alerts = frame_of("form-alerts");
    GALLERY_CHECK(field && alerts, "a control of the form has no frame");
    GALLERY_CHECK(alerts->y >= field->y + field->height, "the second row is not below the first");
    GALLERY_STEP(d.input("form-name", "Ada"));
    GALLERY_STEP(d.toggle("form-alerts", true));
    GALLERY_STEP(d.assert_on("form-alerts", true));
    GALLERY_STEP(d.assert_text("summary", "Ada, alerts on"));
    GALLERY_CHECK(s->name->get_untracked() == "Ada" && s->alerts->get_untracked(),
                  "the form's values were not written");
    s->alerts->set(false);
    GALLERY_STEP(d.assert_native("form-alerts", native_checked(false)));
    GALLERY_STEP(d.assert_text("summary", "Ada, alerts off"));
    co_return DriveResult{};
}

} // namespace

ZOX_TEST(form_rows_name_their_controls) {
    auto s = std::make_shared<FormState>();
    Case c = with_page(Case{}.proves_duty("form").proves_duty("a11y-label").shot("start"), [s] {
        s->name = Signal<std::string>("");
        s->alerts = Signal<bool>(false);
        Signal<std::string> name = *s->name;
        Signal<bool> alerts = *s->alerts;
        return p::column(
                   p::forms::section(
                       p::forms::labeled_row("Name", zox_core::PieceFn([name](zox_core::BuildCx cx) {
                                                 return with_id(TextField(name).build(cx), "form-name");
                                             })),
                       p::forms::labeled_row("Alerts", zox_core::PieceFn([alerts](zox_core::BuildCx cx) {
                                                 return with_id(Switch(alerts).build(cx), "form-alerts");
                                             }))),
                   p::label([name, alerts] {
                       return name.get() + ", alerts " + (alerts.get() ? "on" : "off");
                   }).id("summary"))
            .spacing(16)
            .padding();
    });
    return with_body(std::move(c), [s](Drive d) { return form_rows(s, std::move(d)); });
}

} // namespace zox_gallery::cases
