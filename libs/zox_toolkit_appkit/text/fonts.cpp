/*
 * Turns a font spec into the platform's font description: size, weight, family, slant and feature
 * string. Text styles take their size and default weight from a fixed table, while other fonts
 * bring their own size and default to 400; a weight in the spec replaces either default. The
 * thread stored by set_font_thread is the shared state here, and font_desc compares the calling
 * thread with it before doing any work.
 */
#include "zox_toolkit_appkit/text/fonts.h"

#include "zox_process/core/panic.h"
#include "zox_process/log/log.h"

#include <atomic>
#include <thread>

namespace zox_toolkit_appkit::text {
namespace {

std::atomic<std::thread::id> &font_thread() {
    static std::atomic<std::thread::id> id{};
    return id;
}

} // namespace

void set_font_thread() {
    font_thread().store(std::this_thread::get_id());
}

TextStyleFont text_style_font(zox_spec::FontKind kind) {
    using zox_spec::FontKind;
    switch (kind) {
    case FontKind::LargeTitle:
        return {26, 400};
    case FontKind::Title:
        return {22, 400};
    case FontKind::Title2:
        return {17, 400};
    case FontKind::Title3:
        return {15, 400};
    case FontKind::Headline:
        return {13, 700};
    case FontKind::Subheadline:
        return {11, 400};
    case FontKind::Body:
        return {13, 400};
    case FontKind::Callout:
        return {12, 400};
    case FontKind::Footnote:
        return {10, 400};
    case FontKind::Caption:
        return {10, 400};
    case FontKind::Caption2:
        return {10, 500};
    // Kinds outside the table, Named among them, get the same values as Body.
    default:
        return {13, 400};
    }
}

int css_weight(zox_spec::FontWeight weight) {
    return zox_spec::css_weight(weight);
}

platform::appkit::FontDesc font_desc(const zox_spec::FontSpec &spec) {
    // A default-constructed id belongs to no running thread, so it stands for an owner not set yet
    // and leaves the check off.
    std::thread::id owner = font_thread().load();
    if (owner != std::thread::id{} && owner != std::this_thread::get_id())
        zox_process::panic("labels realize on the main thread");
    platform::appkit::FontDesc out;
    const zox_spec::Font &font = spec.font;
    double base = 13;
    if (font.is_text_style()) {
        TextStyleFont style = text_style_font(font.kind);
        base = style.size;
        out.weight = spec.weight ? text::css_weight(*spec.weight) : style.weight;
    } else {
        base = font.size;
        // This weight stands when a named family is not installed, so the system font still gets
        // the weight that was asked for.
        out.weight = spec.weight ? text::css_weight(*spec.weight) : 400;
        if (font.kind == zox_spec::FontKind::Named) {
            if (platform::appkit::font_family_installed(font.family)) {
                out.family = font.family;
                // A named face is regular or bold, as the bold trait gives it.
                out.weight = spec.weight && zox_spec::font_weight_step(*spec.weight) >= 5 ? 700 : 400;
            } else {
                ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_toolkit_appkit::text",
                           "unknown font family \"" + font.family +
                               "\" — falling back to the system font (is the file in the project's fonts/ "
                               "directory?)");
            }
        }
    }
    out.size = spec.point_size(base);
    out.italic = spec.italic;
    out.monospace = spec.monospace;
    if (spec.monospace || spec.tabular_digits) {
        // Monospace wins over a named family: the name taken above is dropped again.
        if (spec.monospace)
            out.family.clear();
    }
    // Each tag is switched on with 1 and the list is comma-separated: tnum and zero would become
    // "tnum 1, zero 1".
    std::string features;
    for (std::string_view tag : spec.feature_tags()) {
        if (!features.empty())
            features += ", ";
        features += std::string(tag) + " 1";
    }
    out.features = features;
    return out;
}

} // namespace zox_toolkit_appkit::text
