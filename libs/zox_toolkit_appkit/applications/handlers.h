#pragma once
// Which installed applications open a URL, scheme, MIME type or extension,
// and opening a URL with one of them. The checks and the ordering are pure.
#include "zox_spec/toolkit/app_services.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::applications {

using zox_spec::applications::Application;
using zox_spec::applications::ApplicationError;
using zox_spec::applications::ApplicationHandlers;
using zox_spec::applications::ApplicationQuery;

bool valid_scheme(std::string_view scheme);
bool valid_mime(std::string_view mime);
bool valid_extension(std::string_view extension);
// The scheme of an absolute URL; none when it has none.
std::optional<std::string> scheme_of(std::string_view url);
// The default joins the list once; sorted by name without case, then URL.
ApplicationHandlers ordered(std::vector<Application> all, std::optional<Application> default_);
// "file:///usr/share/applications/x.desktop" for a desktop file path.
std::string file_url(std::string_view path);
// The path of a "file://" URL, percent-decoded; none for anything else.
std::optional<std::string> path_of_file_url(std::string_view url);

std::expected<ApplicationHandlers, ApplicationError> handlers(const ApplicationQuery &query);
void open(std::string_view url, const Application &application,
          zox_spec::applications::OpenCompletion completion);

} // namespace zox_toolkit_appkit::applications
