#pragma once
// The page's "save" request: in place over the document's own file, or
// through the save panel for new documents and copies.
#include "zoxapp/files/files.h"
#include "zoxapp/files/save_error.h"
#include "zoxapp/files/save_records.h"

#include "zox_async/blocking/blocking.h"
#include "zox_async/coro/async.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zoxapp::files {

using SaveAnswer = std::expected<nlohmann::json, std::string>;

// The blocking job around replace: the fingerprint of the new bytes becomes
// the loaded one. A failure is logged with its step and errno; the page hears
// only its word.
std::expected<Fingerprint, SaveError> save(const std::filesystem::path &target, const Fingerprint &expected,
                                           std::string_view bytes, const SaveRecords &records = {});

// Takes the "save" transfer whatever follows. The in-place write runs in a
// task of its own, so a request given up by the channel still brings the
// document's loaded bytes up to date when the write lands.
zox_async::Async<SaveAnswer> save_request(SharedFiles files, nlohmann::json value);

// A non-negative integer, as the page must give ids and indices.
std::optional<std::uint64_t> index_of(const nlohmann::json &value);

} // namespace zoxapp::files
