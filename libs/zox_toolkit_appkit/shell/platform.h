#pragma once
// The Platform over GtkApplication: start-up, the run loop, and the one
// road to the main thread.
#include "zox_spec/toolkit/platform.h"

#include <functional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::shell {

class AppKitPlatform final : public zox_spec::Platform {
public:
    // A unique application forwards a second launch's files and URLs to the
    // first; tests and single runs use a non-unique one.
    explicit AppKitPlatform(bool unique = true) : unique_(unique) {}

    void post(zox_spec::MainJob job) override;
    void post_delayed(std::uint64_t delay_ms, zox_spec::MainJob job) override;
    void run(zox_spec::Toolkit &toolkit, const zox_spec::WindowOptions &options,
             zox_spec::ReadyCallback ready) override;
    // The process's exit status once run returned: a second launch that
    // handed its files to the running instance answers what that instance said.
    int exit_status() const { return exit_status_; }

private:
    bool unique_;
    int exit_status_ = 0;
};

// Hands URIs to the core: web addresses to the URL handlers one by one, then
// the files as one list.
void deliver_open_uris(const std::vector<std::string> &uris);

// Runs the job once this launch is known to be the running instance, before
// its first window is built: work that overlaps that build, such as starting
// a helper process. A launch that hands its files on never runs it.
void when_primary(std::function<void()> job);

} // namespace zox_toolkit_appkit::shell
