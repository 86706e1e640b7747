/*
 * Turns the page's transferred text into a file on disk and an up-to-date entry. save_request
 * checks the text, then chooses: a known id without the copy flag goes to write_in_place, all else
 * to through_panel. Hashing and in-place writing run as blocking jobs that own their values and
 * never touch the shared files; the coroutines change the entries after the wait. The fingerprint
 * stored at the end is what the next in-place save expects to find on disk.
 */
#include "zoxapp/files/save.h"

#include "zoxapp/files/replace.h"
#include "zoxapp/files/valid_text.h"

#include "zox_async/blocking/spawn_blocking.h"
#include "zox_async/oneshot/oneshot.h"
#include "zox_core/present/task.h"
#include "zox_pieces/dialogs/file_dialogs.h"
#include "zox_process/log/log.h"

#include <future>

namespace zoxapp::files {

namespace {

std::unexpected<std::string> error(SaveError e) {
    return std::unexpected(std::string(word(e)));
}

// The name must be a single path component: "a.txt" passes, "a/b" and ".." do not. A request
// without a name arrives here as JSON null and is refused as well.
bool good_name(const nlohmann::json &name) {
    if (!name.is_string())
        return false;
    const auto &text = name.get_ref<const std::string &>();
    // The length 3 is spelled out because the set begins with a zero byte: without it the view
    // would end there and find nothing.
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of(std::string_view("\0/\\", 3)) == std::string::npos;
}

using Text = std::shared_ptr<const std::string>;

// A named job: g++ 12 mishandles a capturing lambda made inside co_await.
struct SaveJob {
    std::filesystem::path path;
    Fingerprint expected;
    // Shared ownership keeps the text alive for the view that save takes of it, whatever becomes
    // of the request.
    Text bytes;
    SaveRecords records;
    std::expected<Fingerprint, SaveError> operator()() const { return save(path, expected, *bytes, records); }
};

// Hashed on the blocking pool: 32 MiB would hold the main thread.
struct FingerprintJob {
    Text bytes;
    Fingerprint operator()() const { return Fingerprint::of(*bytes); }
};

// Owned by its own task: finishes and updates the entry even when nobody waits.
zox_async::Async<void> write_in_place(SharedFiles files, std::uint64_t id, FileUrl location,
                                      std::filesystem::path path, Fingerprint expected, Text bytes,
                                      zox_async::Deliver<SaveAnswer> answer) {
    auto pending =
        zox_async::spawn_blocking(SaveJob{std::move(path), expected, std::move(bytes), app_save_records()});
    auto job = co_await pending;
    if (!job) {
        answer.send(error(SaveError::Save));
        co_return;
    }
    // Two layers: the outer one is empty when the job brought no result, the inner one holds
    // save's own error, of which the page gets the word.
    if (!*job) {
        answer.send(error(job->error()));
        co_return;
    }
    // Looked up only after the wait, since the entry may be gone by then. The file is written all
    // the same, so the answer is still a success.
    if (auto it = files->entries.find(id); it != files->entries.end())
        it->second.loaded = **job;
    files->remember(location);
    answer.send(nlohmann::json{{"id", id}, {"recent", files->recent()}});
}

zox_async::Async<SaveAnswer> through_panel(SharedFiles files, std::optional<std::uint64_t> id, Text text,
                                           std::string name) {
    zox_pieces::dialogs::Bytes bytes(text->begin(), text->end());
    auto outcome = co_await *zox_pieces::dialogs::save_file(std::move(bytes))
                       .suggested_name(std::move(name))
                       .into_future();
    if (!outcome)
        co_return error(SaveError::Save);
    // No location chosen is not a failure: the page gets null and the old entry stays.
    if (!*outcome)
        co_return nlohmann::json(nullptr);
    FileUrl chosen = **outcome;
    auto back = co_await chosen.read_limited(kMaxDocumentBytes);
    // The file is read back and compared before it counts as saved. Sizes go first, as std::equal
    // with three iterators would run past the end of a shorter text.
    if (!back || back->size() != text->size() || !std::equal(back->begin(), back->end(), text->begin()))
        co_return error(SaveError::Save);
    auto hashing = zox_async::spawn_blocking(FingerprintJob{text});
    auto loaded = co_await hashing;
    if (!loaded)
        co_return error(SaveError::Save);
    // The old entry goes only once the new file is verified and hashed, so an earlier failure
    // leaves the document attached as it was. The page must go on with the fresh id.
    if (id)
        files->entries.erase(*id);
    const std::uint64_t fresh = files->attach(chosen, *loaded);
    auto file_name = chosen.file_name();
    co_return nlohmann::json{{"id", fresh},
                             {"name", file_name ? nlohmann::json(*file_name) : nlohmann::json(nullptr)},
                             {"recent", files->recent()}};
}

} // namespace

// The JSON library stores integers as signed or unsigned, so both are tried: 7 passes either way,
// while -1, 7.0 and "7" give nothing.
std::optional<std::uint64_t> index_of(const nlohmann::json &value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

std::expected<Fingerprint, SaveError> save(const std::filesystem::path &target, const Fingerprint &expected,
                                           std::string_view bytes, const SaveRecords &records) {
    // Hashed beside the write, which mostly waits for the disk.
    auto hashing = std::async(std::launch::async, [bytes] { return Fingerprint::of(bytes); });
    // On failure the return below still waits for the hash: the future of std::async blocks in its
    // destructor, so the thread never outlives `bytes`.
    auto done = replace(target, expected, bytes, {}, records);
    if (!done) {
        zox_process::log::warn("zoxapp::files",
                               "saving `" + target.string() + "`: " + describe(done.error()));
        return std::unexpected(done.error());
    }
    return hashing.get();
}

zox_async::Async<SaveAnswer> save_request(SharedFiles files, nlohmann::json value) {
    Transfer transfer = files->save.take();
    if (!transfer.complete || transfer.spoiled || !valid_text(transfer.bytes))
        co_return error(SaveError::Save);
    auto text = std::make_shared<const std::string>(std::move(transfer.bytes));

    std::optional<std::uint64_t> id;
    bool copy = false;
    nlohmann::json name;
    // Odd fields are not errors here: an id of -1 counts as none and leads to the panel, and a
    // copy flag other than true counts as false.
    if (value.is_object()) {
        if (auto it = value.find("id"); it != value.end())
            id = index_of(*it);
        if (auto it = value.find("copy"); it != value.end())
            copy = it->is_boolean() && it->get<bool>();
        if (auto it = value.find("name"); it != value.end())
            name = *it;
    }
    if (!id || copy) {
        if (!good_name(name))
            co_return error(SaveError::Save);
        co_return co_await through_panel(files, id, text, name.get<std::string>());
    }

    auto it = files->entries.find(*id);
    if (it == files->entries.end())
        co_return error(SaveError::Save);
    Entry entry = it->second;
    auto path = entry.location.local_path();
    if (!path)
        co_return error(SaveError::Save);
    // The task owns the sending end and this coroutine merely waits at the other, so abandoning
    // the wait does not take the write with it.
    auto [deliver, answer] = zox_async::oneshot<SaveAnswer>();
    auto task = zox_core::present::task(
        write_in_place(files, *id, entry.location, *path, entry.loaded, text, std::move(deliver)));
    if (task.id() == 0)
        co_return error(SaveError::Save);
    auto result = co_await std::move(answer);
    if (!result)
        co_return error(SaveError::Save);
    co_return std::move(*result);
}

} // namespace zoxapp::files
