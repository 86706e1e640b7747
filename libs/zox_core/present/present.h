#pragma once
// Presented dialogs as futures. A PresentFuture registers its dialog on its
// first poll and, in native mode, asks the toolkit to show it; the answer
// comes back from the toolkit's Presented event or, in scripted mode, from
// automation.
#include "zox_core/present/present_mode.h"

#include "zox_spec/dialog/present_result.h"
#include "zox_spec/dialog/present_spec.h"

#include "zox_async/future/future.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zox_core::present {

struct PendingShared;

class PresentFuture final : public zox_async::Future<zox_spec::PresentResult> {
public:
    explicit PresentFuture(zox_spec::PresentSpec spec);
    PresentFuture(PresentFuture &&other) noexcept;
    PresentFuture &operator=(PresentFuture &&) = delete;
    // A registered dialog nobody awaits any more is withdrawn, and taken off
    // screen when it is shown: its answer would be lost, and in scripted mode
    // it would block mode changes.
    ~PresentFuture() override;

    zox_async::Poll<zox_spec::PresentResult> poll(zox_async::Context &cx) override;
    std::uint64_t request() const { return id_; }

private:
    std::optional<zox_spec::PresentSpec> spec_;
    std::shared_ptr<PendingShared> shared_;
    std::uint64_t id_ = 0;
    bool registered_ = false;
    bool completed_ = false;
};

// Takes the request id now; nothing is shown before the first poll.
PresentFuture present(zox_spec::PresentSpec spec);

// Delivers the toolkit's answer; an unknown or answered id is dropped.
void resolve_presentation(std::uint64_t request, const zox_spec::PresentResult &result);
// Answers on the user's behalf, dismissing a shown dialog; false for an unknown id.
bool respond_presentation(std::uint64_t request, zox_spec::PresentResult result);
// The newest pending dialog.
std::optional<std::pair<std::uint64_t, zox_spec::PresentSpec>> pending_presentation();

// Decided on first use from ZOX_TEST_DIALOGS: exactly "scripted" gives Scripted.
PresentationMode presentation_mode();
inline constexpr const char *kModeChangeRefused =
    "answer pending dialogs with respond before changing dialog_mode";
std::expected<void, std::string> set_presentation_mode(PresentationMode mode);
// Only while the mode is undecided.
void init_presentation_mode(PresentationMode mode);

} // namespace zox_core::present
