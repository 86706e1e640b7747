#pragma once
// Assertion steps.
#include "zox_script_protocol/step/op_common.h"

namespace zox_script_protocol::steps {

struct AssertVisible {
    ZOX_STEP_OP(AssertVisible, "assert_visible");
    std::string id;
    static constexpr auto fields() { return std::tuple{required("id", &AssertVisible::id)}; }
};

struct AssertMissing {
    ZOX_STEP_OP(AssertMissing, "assert_missing");
    std::string id;
    static constexpr auto fields() { return std::tuple{required("id", &AssertMissing::id)}; }
};

struct AssertHidden {
    ZOX_STEP_OP(AssertHidden, "assert_hidden");
    std::string id;
    static constexpr auto fields() { return std::tuple{required("id", &AssertHidden::id)}; }
};

struct AssertText {
    ZOX_STEP_OP(AssertText, "assert_text");
    std::string id;
    std::optional<std::string> text;
    std::optional<std::string> key;
    std::optional<Args> args;
    std::optional<double> timeout_secs;
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertText::id), defaulted("text", &AssertText::text),
                          defaulted("key", &AssertText::key), defaulted("args", &AssertText::args),
                          defaulted("timeout_secs", &AssertText::timeout_secs)};
    }
};

struct AssertValue {
    ZOX_STEP_OP(AssertValue, "assert_value");
    std::string id;
    nlohmann::json value; // any value, null included
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertValue::id), required("value", &AssertValue::value)};
    }
};

struct AssertFrame {
    ZOX_STEP_OP(AssertFrame, "assert_frame");
    std::string id;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<std::string> relative_to;
    std::optional<double> tolerance;
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertFrame::id),
                          defaulted("width", &AssertFrame::width),
                          defaulted("height", &AssertFrame::height),
                          defaulted("x", &AssertFrame::x),
                          defaulted("y", &AssertFrame::y),
                          defaulted("relative_to", &AssertFrame::relative_to),
                          defaulted("tolerance", &AssertFrame::tolerance)};
    }
};

struct AssertDisplayed {
    ZOX_STEP_OP(AssertDisplayed, "assert_displayed");
    std::string id;
    std::optional<double> opacity;
    std::optional<double> tx;
    std::optional<double> ty;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::string> background;
    std::optional<double> tolerance;
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertDisplayed::id),
                          defaulted("opacity", &AssertDisplayed::opacity),
                          defaulted("tx", &AssertDisplayed::tx),
                          defaulted("ty", &AssertDisplayed::ty),
                          defaulted("width", &AssertDisplayed::width),
                          defaulted("height", &AssertDisplayed::height),
                          defaulted("background", &AssertDisplayed::background),
                          defaulted("tolerance", &AssertDisplayed::tolerance)};
    }
};

struct SamplePixel {
    ZOX_STEP_OP(SamplePixel, "sample_pixel");
    std::string id;
    double x = 0;
    double y = 0;
    std::string color;
    std::optional<std::uint8_t> tolerance;
    static constexpr auto fields() {
        return std::tuple{required("id", &SamplePixel::id), required("x", &SamplePixel::x),
                          required("y", &SamplePixel::y), required("color", &SamplePixel::color),
                          defaulted("tolerance", &SamplePixel::tolerance)};
    }
};

struct AssertOpenedUrl {
    ZOX_STEP_OP(AssertOpenedUrl, "assert_opened_url");
    std::string url;
    static constexpr auto fields() { return std::tuple{required("url", &AssertOpenedUrl::url)}; }
};

struct AssertAnnounced {
    ZOX_STEP_OP(AssertAnnounced, "assert_announced");
    std::string text;
    static constexpr auto fields() { return std::tuple{required("text", &AssertAnnounced::text)}; }
};

struct AssertNative {
    ZOX_STEP_OP(AssertNative, "assert_native");
    std::string id;
    std::optional<std::string> text;
    std::optional<double> number;
    std::optional<bool> checked;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    static constexpr auto fields() {
        return std::tuple{required("id", &AssertNative::id),
                          defaulted("text", &AssertNative::text),
                          defaulted("number", &AssertNative::number),
                          defaulted("checked", &AssertNative::checked),
                          defaulted("enabled", &AssertNative::enabled),
                          defaulted("visible", &AssertNative::visible)};
    }
};

struct AssertNoPlaceholders {
    ZOX_STEP_OP(AssertNoPlaceholders, "assert_no_placeholders");
    std::vector<std::string> allow;
    static constexpr auto fields() { return std::tuple{defaulted("allow", &AssertNoPlaceholders::allow)}; }
};

} // namespace zox_script_protocol::steps
