#include "zox_script/server/init.h"

#include "zox_script/record/recorder.h"

#include "zox_script/server/server.h"

#include "zox_process/core/panic.h"
#include "zox_process/log/log.h"
#include "zox_process/text/utf8.h"

#include <cstdlib>
#include <thread>

namespace zox_script {

namespace server {

std::optional<StartPlan> plan_from(std::optional<std::string_view> port,
                                   std::optional<std::string_view> token, std::string *why_not) {
    if (!port || !token || !zox_process::utf8::is_valid(*port) || !zox_process::utf8::is_valid(*token))
        return std::nullopt;
    auto number = parse_port(*port);
    if (!number)
        return std::nullopt;
    // Any local process could drive the editor with an empty token.
    if (token->empty()) {
        if (why_not)
            *why_not = "zox-script: ZOXSCRIPT_TOKEN is empty; not starting the script server (an empty token "
                       "would let any local process drive this app)";
        return std::nullopt;
    }
    return StartPlan{*number, std::string(*token)};
}

} // namespace server

void init() {
    auto env = [](const char *name) -> std::optional<std::string_view> {
        const char *v = std::getenv(name);
        return v ? std::optional<std::string_view>(v) : std::nullopt;
    };
    // Recording and action logging belong to this thread, the one that becomes the UI's.
    if (const char *record_to = std::getenv("ZOX_RECORD"); record_to && *record_to)
        record::start_to_file(std::filesystem::path(record_to));
    if (env("ZOX_LOG_ACTIONS") == std::optional<std::string_view>("1"))
        record::log_actions(true);
    std::string why_not;
    auto plan = server::plan_from(env("ZOXSCRIPT_PORT"), env("ZOXSCRIPT_TOKEN"), &why_not);
    // Children must not inherit the secret; no other thread runs yet.
    ::unsetenv("ZOXSCRIPT_TOKEN");
    if (!why_not.empty())
        zox_process::log::error("zox_script", why_not);
    if (!plan)
        return;
    try {
        std::thread([plan = std::move(*plan)]() mutable {
            serve(plan.port, std::move(plan.token));
        }).detach();
    } catch (const std::system_error &) {
        zox_process::panic("failed to spawn thread");
    }
}

} // namespace zox_script
