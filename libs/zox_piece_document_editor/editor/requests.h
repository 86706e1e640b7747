#pragma once
// The requests the editor sends to its page's window.zoxEditor.request, as
// JSON objects (their keys come out sorted).
#include "zox_piece_document_editor/editor/editor_options.h"
#include "zox_piece_document_editor/editor/event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace zox_piece_document_editor {

// A batch of the document's text is sent once it holds this many bytes.
inline constexpr std::size_t kAppendBatchBytes = 0x20000;
// The page is probed this many times, this far apart, before it is given up.
inline constexpr int kProbeTries = 300;
inline constexpr std::uint32_t kProbeIntervalMs = 100;
// The page is asked for its state at least this often.
inline constexpr std::uint32_t kTickMs = 2000;

inline constexpr std::string_view kProbeScript = "Boolean(window.zoxEditor)";

// The labels come from the piece's catalog in the current locale.
nlohmann::json begin_request(const EditorOptions &options, std::uint64_t revision, bool dark);
nlohmann::json append_request(std::string text);
nlohmann::json mount_request(std::uint64_t ack);
// One batch of events: the commands and line jumps in order, the last dark value.
nlohmann::json read_request(std::span<const Event> events, std::uint64_t ack);

// "window.zoxEditor.request(" + the request as JSON + ")".
std::string request_script(const nlohmann::json &request);

} // namespace zox_piece_document_editor
