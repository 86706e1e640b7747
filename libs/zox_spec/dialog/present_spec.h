#pragma once
// A dialog the core asks the backend to present: an alert, a text prompt or a
// file panel, and the flat text forms a backend that passes dialogs through
// plain text reads (fields joined with U+001F, the unit separator).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

// Code 2 is shown with the platform's warning (destructive) style.
enum class ButtonRole : std::uint8_t { Default = 0, Cancel = 1, Destructive = 2 };

struct PresentButton {
    std::string title;
    ButtonRole role = ButtonRole::Default;

    friend bool operator==(const PresentButton &, const PresentButton &) = default;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;

    friend bool operator==(const FileFilter &, const FileFilter &) = default;
};

struct PresentSpec {
    struct Alert {
        std::string message;
        std::optional<std::string> informative;
        std::vector<PresentButton> buttons;
        std::uint8_t style = 0;

        friend bool operator==(const Alert &, const Alert &) = default;
    };
    struct TextPrompt {
        std::string message;
        std::string placeholder;
        std::string default_text;
        std::string confirm_title;
        std::string cancel_title;
        std::optional<std::string> informative;

        friend bool operator==(const TextPrompt &, const TextPrompt &) = default;
    };
    struct OpenFile {
        std::string message;
        std::vector<FileFilter> filters;
        bool multiple = false;

        friend bool operator==(const OpenFile &, const OpenFile &) = default;
    };
    struct ChooseFolder {
        std::string message;

        friend bool operator==(const ChooseFolder &, const ChooseFolder &) = default;
    };
    struct SaveFile {
        std::string message;
        std::string suggested_name;
        std::string extra_text; // a further text the backend may show
        std::vector<FileFilter> filters;

        friend bool operator==(const SaveFile &, const SaveFile &) = default;
    };

    std::variant<Alert, TextPrompt, OpenFile, ChooseFolder, SaveFile> form;

    // The decimal role codes joined with ","; a prompt's are "0,1"; empty for panels.
    std::string roles_joined() const;
    // Button titles joined with U+001F (a prompt: confirm, then cancel); empty for panels.
    std::string buttons_joined() const;
    // "Text|txt,md" per filter, joined with U+001F; empty for alerts, prompts and folders.
    std::string filters_joined() const;

    friend bool operator==(const PresentSpec &, const PresentSpec &) = default;
};

} // namespace zox_spec
