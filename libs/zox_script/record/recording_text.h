#pragma once
// The recording's annotated YAML, kept as one text with the end of each
// step's entry, so that a change to the last steps formats those steps alone.
#include "zox_script_protocol/step/step.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zox_script::record {

class RecordingText {
public:
    // Formats the entries from step `first` on again and keeps those before
    // it; returns the offset from which the text changed.
    std::size_t update(const std::vector<zox_script_protocol::Step> &steps,
                       const std::vector<std::optional<std::string>> &labels, std::size_t first);
    const std::string &text() const { return text_; }
    // Entries formatted over this text's life.
    std::uint64_t formatted() const { return formatted_; }

private:
    std::string text_;
    std::size_t head_size_ = 0;
    std::vector<std::size_t> ends_; // where each step's entry ends in text_
    std::uint64_t formatted_ = 0;
};

} // namespace zox_script::record
