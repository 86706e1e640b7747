#include "zox_piece_webview/events/builders.h"
#include "zox_piece_webview/eval/script_text.h"

namespace zox_piece_webview {

namespace {
std::string dump(const nlohmann::json &j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
zox_spec::Event custom(std::string_view name, double number, std::string text) {
    return zox_spec::Event(zox_spec::Event::Custom{name, std::move(text), number});
}
} // namespace

std::optional<MediaReport> parse_media_report(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    const auto id = j.find("id"), origin = j.find("origin"), camera = j.find("camera"),
               mic = j.find("microphone");
    if (id == j.end() || !id->is_number_unsigned() || origin == j.end() || !origin->is_string() ||
        camera == j.end() || !camera->is_boolean() || mic == j.end() || !mic->is_boolean())
        return std::nullopt;
    return MediaReport{id->get<std::uint64_t>(), origin->get<std::string>(), camera->get<bool>(),
                       mic->get<bool>()};
}

std::optional<ContentRulesError> parse_rules_error(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    const auto id = j.find("id"), message = j.find("message");
    if (id == j.end() || !id->is_string() || message == j.end() || !message->is_string())
        return std::nullopt;
    return ContentRulesError{id->get<std::string>(), message->get<std::string>()};
}

zox_spec::Event media_event(const MediaReport &r) {
    return custom(
        events::kMedia, -10,
        dump({{"id", r.id}, {"origin", r.origin}, {"camera", r.camera}, {"microphone", r.microphone}}));
}

zox_spec::Event blocked_event(const std::vector<content::BlockedLoad> &loads) {
    return custom("webview:blocked", -7, content::to_json(loads));
}

zox_spec::Event new_tab_event(std::string_view url, bool background) {
    return custom("webview:new-tab", -4, dump({{"url", std::string(url)}, {"background", background}}));
}

zox_spec::Event page_state_event(const PageState &state) {
    return custom("webview:state", -5, encode_page_state(state));
}

zox_spec::Event script_message_event(std::uint64_t reply_id, const navigation::ScriptMessage &m) {
    return custom("webview:message", -8,
                  dump({{"id", reply_id},
                        {"message",
                         {{"name", m.name},
                          {"payload", m.payload},
                          {"origin", m.origin},
                          {"main_frame", m.main_frame}}}}));
}

zox_spec::Event content_rules_error_event(std::string_view id, std::string_view message) {
    return custom(events::kRules, -9, dump({{"id", std::string(id)}, {"message", std::string(message)}}));
}

std::string success_json(const nlohmann::json &value) {
    return std::string("1") + kUnitSeparator + dump(value);
}

std::optional<DataRequest> data_request(std::string_view script) {
    constexpr std::string_view prefix = "zox-web-data:";
    if (!script.starts_with(prefix))
        return std::nullopt;
    auto j = nlohmann::json::parse(script.substr(prefix.size()), nullptr, false);
    if (!j.is_object())
        return DataRequest{};
    return DataRequest{true, std::move(j)};
}

} // namespace zox_piece_webview
