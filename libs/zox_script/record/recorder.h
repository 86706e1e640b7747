#pragma once
// The action recorder: user events on elements with ids and route changes
// become automation steps, merged where they refine each other, published as
// YAML with label comments; the same observers print an action log.
#include "zox_script_protocol/step/step.h"

#include "zox_reactive/signal.h"
#include "zox_spec/event/event.h"
#include "zox_spec/value/node_id.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zox_script::record {

using zox_script_protocol::Step;

void start();
void start_into(zox_reactive::Signal<std::string> sink);
void start_to_file(std::filesystem::path path);
void start_common(std::optional<zox_reactive::Signal<std::string>> sink,
                  std::optional<std::filesystem::path> path);
void stop();
void clear();
// Plain YAML, without label comments; the file is replaced whole or not at all.
std::expected<void, std::error_code> save(const std::filesystem::path &path);

std::vector<Step> steps();
std::string script();
// Step entries formatted for the published text on this thread so far; an
// action formats again only the steps it changed.
std::uint64_t formatted_entries();
std::string annotate_yaml(const std::vector<Step> &steps,
                          const std::vector<std::optional<std::string>> &labels);

void exclude_prefix(std::string prefix);
bool is_excluded(const std::optional<std::string> &id, std::string_view prefix);
void log_actions(bool on);
bool is_recording();
bool is_logging_actions();
bool is_observing();
bool is_playable(std::string_view yaml);

zox_reactive::Signal<bool> recording_signal();
zox_reactive::Signal<std::uint64_t> version();

// The observers, as the tree and the navigation layer call them.
void on_event(zox_spec::NodeId node, const zox_spec::Event &event);
void on_nav(const std::string &route, const std::optional<std::string> &detail);

// One action log line on standard output.
void echo_action(const Step &step, const std::optional<std::string> &label, bool recording);
// The line itself, without writing it; empty for steps that are not logged.
std::string action_line(const Step &step, const std::optional<std::string> &label, bool recording);

} // namespace zox_script::record
