/*
 * Rebuilds a recording's text from a given step on, using the stored end of each entry to find
 * where to cut.
 */
#include "zox_script/record/recording_text.h"

#include "zox_script/record/annotate.h"

#include "zox_script_protocol/format/script.h"

#include <algorithm>

namespace zox_script::record {

std::size_t RecordingText::update(const std::vector<zox_script_protocol::Step> &steps,
                                  const std::vector<std::optional<std::string>> &labels, std::size_t first) {
    namespace format = zox_script_protocol::format;
    std::size_t changed = 0;
    // The head says whether there are steps at all; when that changes, everything is new.
    if (steps.empty() || ends_.empty()) {
        text_ = format::flow_head_yaml(steps.empty());
        head_size_ = text_.size();
        ends_.clear();
        first = 0;
    } else {
        first = std::min(first, ends_.size());
        // With a head of 10 bytes and entries ending at 30 and 55, first = 1 cuts at 30 and keeps
        // one entry, while first = 0 cuts at 10.
        changed = first == 0 ? head_size_ : ends_[first - 1];
        text_.resize(changed);
        ends_.resize(first);
    }
    for (std::size_t i = first; i < steps.size(); ++i) {
        // Labels may be fewer than steps; a step past their end gets a null label.
        append_annotated(text_, format::flow_entry_yaml(steps[i]), &steps[i],
                         i < labels.size() ? &labels[i] : nullptr);
        ends_.push_back(text_.size());
        ++formatted_;
    }
    return changed;
}

} // namespace zox_script::record
