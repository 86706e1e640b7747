// The test driver's steps and the assertions over what a run captured.
#include "zox_script/steps/arms.h"

#include "zox_script/conformance/run.h"

#include "zox_core/conformance/conformance.h"

#include "zox_localization/locale/tags.h"
#include "zox_process/text/debug_text.h"

#include <algorithm>

namespace zox_script::arms {

namespace {

// Quotes each text so that empty strings and odd characters stay visible in the failure message.
// An empty list gives "[]".
std::string debug_list(const std::vector<std::string> &texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            out += ", ";
        out += zox_process::text::debug_quoted(texts[i]);
    }
    return out + "]";
}

} // namespace

// A listing that cannot be produced is a final failure; otherwise it is moved into the reply's
// data.
Reply arm(const s::Tests &, std::uint32_t) {
    auto listed = conformance::listing();
    if (!listed)
        return Reply::fail(listed.error(), false);
    Reply reply = Reply::success();
    reply.data = std::move(*listed);
    return reply;
}

Reply arm(const s::RunTests &op, std::uint32_t) {
    return conformance::run_tests(op.filter, op.shots, op.case_timeout_secs);
}

// The URL must match a captured one exactly, character for character. A miss is retryable, since
// the opening may be captured later, and its message lists what has been captured so far.
Reply arm(const s::AssertOpenedUrl &op, std::uint32_t) {
    std::vector<std::string> opened = zox_core::conformance::opened_urls();
    if (std::find(opened.begin(), opened.end(), op.url) != opened.end())
        return Reply::success();
    return Reply::fail(in_quotes(op.url) + " was not opened (opened: " + debug_list(opened) + ")", true);
}

Reply arm(const s::AssertAnnounced &op, std::uint32_t) {
    std::vector<std::string> announced = zox_core::conformance::announcements();
    // Stripped once here and compared with each stripped announcement, so marks on either side do
    // not matter. The failure message shows the announcements as captured, marks included.
    std::string wanted = zox_localization::strip_isolates(op.text);
    for (const std::string &text : announced)
        if (zox_localization::strip_isolates(text) == wanted)
            return Reply::success();
    return Reply::fail(in_quotes(op.text) + " was not announced (announced: " + debug_list(announced) + ")",
                       true);
}

} // namespace zox_script::arms
