#include "zox_spec/dialog/present_spec.h"

namespace zox_spec {

namespace {

constexpr char kUnitSeparator = '\x1f';

std::string join_filters(const std::vector<FileFilter> &filters) {
    std::string out;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (i > 0)
            out.push_back(kUnitSeparator);
        out += filters[i].name;
        out.push_back('|');
        for (std::size_t k = 0; k < filters[i].extensions.size(); ++k) {
            if (k > 0)
                out.push_back(',');
            out += filters[i].extensions[k];
        }
    }
    return out;
}

} // namespace

std::string PresentSpec::roles_joined() const {
    if (auto *alert = std::get_if<Alert>(&form)) {
        std::string out;
        for (std::size_t i = 0; i < alert->buttons.size(); ++i) {
            if (i > 0)
                out.push_back(',');
            out += std::to_string(static_cast<unsigned>(alert->buttons[i].role));
        }
        return out;
    }
    if (std::holds_alternative<TextPrompt>(form))
        return "0,1";
    return {};
}

std::string PresentSpec::buttons_joined() const {
    if (auto *alert = std::get_if<Alert>(&form)) {
        std::string out;
        for (std::size_t i = 0; i < alert->buttons.size(); ++i) {
            if (i > 0)
                out.push_back(kUnitSeparator);
            out += alert->buttons[i].title;
        }
        return out;
    }
    if (auto *prompt = std::get_if<TextPrompt>(&form))
        return prompt->confirm_title + kUnitSeparator + prompt->cancel_title;
    return {};
}

std::string PresentSpec::filters_joined() const {
    if (auto *open = std::get_if<OpenFile>(&form))
        return join_filters(open->filters);
    if (auto *save = std::get_if<SaveFile>(&form))
        return join_filters(save->filters);
    return {};
}

} // namespace zox_spec
