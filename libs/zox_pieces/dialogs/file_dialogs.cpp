/*
 * Turns dialog values into present specs, awaits the presentation service and converts its answer
 * into file locations. The open and folder panels go through two small coroutines, one for the
 * first location and one for all. A save first stages its bytes in a temporary file and gives the
 * panel that path, then copies the file to the chosen place, unless the answer names the staged
 * file itself.
 */
#include "zox_pieces/dialogs/file_dialogs.h"

#include "zox_pieces/dialogs/sanitize_name.h"

#include "zox_core/present/present.h"

#include "zox_spec/services/present/app_temp_dir.h"

#include "zox_localization/locale/state.h"

#include "zox_reactive/untrack.h"

#include "zox_async/coro/async.h"

#include "zox_process/text/utf8.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zox_pieces::dialogs {

namespace fs = std::filesystem;
using zox_spec::PresentResult;
using zox_spec::PresentSpec;

namespace {

// Untracked, so that making a dialog inside a reaction does not make that reaction depend on the
// locale.
std::string title_for(std::string_view key) {
    return zox_reactive::untrack([&] { return zox_localization::t(key); });
}

zox_spec::FileFilter make_filter(std::string name, std::vector<std::string> extensions) {
    // Only leading dots go: ".tar.gz" becomes "tar.gz". For an empty or all-dots extension the
    // search finds nothing, and min caps the count at the size, leaving an empty string.
    for (auto &extension : extensions)
        extension.erase(0, std::min(extension.find_first_not_of('.'), extension.size()));
    return zox_spec::FileFilter{std::move(name), std::move(extensions)};
}

// Any answer other than paths gives an empty list, so callers need no separate case for a
// cancelled panel.
std::vector<std::string> chosen_paths(PresentResult answer) {
    if (auto *paths = std::get_if<PresentResult::Paths>(&answer.answer))
        return std::move(paths->paths);
    return {};
}

std::optional<FileUrl> first_location(PresentResult answer) {
    auto paths = chosen_paths(std::move(answer));
    if (paths.empty())
        return std::nullopt;
    return FileUrl(std::move(paths.front()));
}

// The text goes to the panel's spec only; the file operations keep using the original path.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char32_t c : zox_process::utf8::decode(bytes))
        zox_process::utf8::append(out, c);
    return out;
}

template <class T> zox_async::BoxFuture<T> boxed(zox_async::Async<T> body) {
    return std::make_unique<zox_async::Async<T>>(std::move(body));
}

// Specs are built before the coroutine bodies, which only await them: g++ 12
// mishandles some temporaries that live across a suspension.
zox_async::Async<std::optional<FileUrl>> run_first_location(PresentSpec spec) {
    PresentResult answer = co_await zox_core::present::present(std::move(spec));
    co_return first_location(std::move(answer));
}

zox_async::Async<std::vector<FileUrl>> run_all_locations(PresentSpec spec) {
    PresentResult answer = co_await zox_core::present::present(std::move(spec));
    std::vector<FileUrl> urls;
    for (auto &path : chosen_paths(std::move(answer)))
        urls.emplace_back(std::move(path));
    co_return urls;
}

// The staged copy of a document; it goes with the save, however the save ends.
class StagedCopy {
public:
    explicit StagedCopy(fs::path path) : path_(std::move(path)) {}
    // Not copyable, since two owners would both remove the one file.
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;
    // Runs on each co_return after staging and also when a suspended save is destroyed, so no exit
    // needs its own removal.
    ~StagedCopy() {
        if (!kept_)
            file_access::remove_quietly(path_);
    }
    const fs::path &path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

// Tells whether the chosen path is the staged file, directly or through links. If the links cannot
// be followed the answer is false, and the save goes on to the copy.
bool names_staged_copy(const fs::path &chosen, const fs::path &staged) {
    if (chosen == staged)
        return true;
    auto real = file_access::follow_links(chosen);
    return real && *real == staged;
}

zox_async::Async<SaveOutcome> run_save(SaveFile dialog) {
    auto folder = zox_spec::app_temp_dir();
    if (!folder)
        co_return std::unexpected(IoError::of(IoErrorKind::Other, "no temporary folder"));
    // The sanitized name is for the staged file only; the panel below is offered the proposed name
    // as it was given. This has to read the name before the spec moves it away.
    auto staged_path = file_access::stage(*folder, sanitize_name(dialog.proposed_name), dialog.bytes);
    if (!staged_path)
        co_return std::unexpected(staged_path.error());
    StagedCopy staged(std::move(*staged_path));
    // The buffer passes to a temporary that dies here, so its memory is not held while the panel
    // is open.
    Bytes().swap(dialog.bytes); // the staged copy holds them now

    PresentSpec spec{PresentSpec::SaveFile{std::move(dialog.title), std::move(dialog.proposed_name),
                                           lossy_utf8(staged.path().native()), std::move(dialog.filters)}};
    PresentResult answer = co_await zox_core::present::present(std::move(spec));
    auto url = first_location(std::move(answer));
    // Cancelling is a success holding no location, not an error.
    if (!url)
        co_return std::optional<FileUrl>();
    auto chosen = url->local_path();
    if (!chosen)
        co_return std::unexpected(
            IoError::of(IoErrorKind::Unsupported, "the chosen location is not a local file"));
    // The panel may answer with the staged file itself. Its bytes are then already in place, and
    // without keep() the destructor would remove what was just saved.
    if (names_staged_copy(*chosen, staged.path())) {
        // keep() comes only after a successful flush; on failure the staged copy is still removed.
        auto synced = file_access::sync_file(staged.path());
        if (!synced)
            co_return std::unexpected(synced.error());
        staged.keep();
        co_return std::move(url);
    }
    auto replaced = file_access::replace_with_copy(staged.path(), *chosen);
    if (!replaced)
        co_return std::unexpected(replaced.error());
    // The chosen file now has its own copy, and the staged one goes as the coroutine ends.
    co_return std::move(url);
}

} // namespace

OpenFile OpenFile::filter(std::string name, std::vector<std::string> extensions) && {
    filters.push_back(make_filter(std::move(name), std::move(extensions)));
    // Moves the value out, so calls chain on a temporary; a named dialog needs std::move and is
    // spent afterwards.
    return std::move(*this);
}

zox_async::BoxFuture<std::optional<FileUrl>> OpenFile::into_future() && {
    return boxed(
        run_first_location(PresentSpec{PresentSpec::OpenFile{std::move(title), std::move(filters), false}}));
}

OpenFiles OpenFiles::filter(std::string name, std::vector<std::string> extensions) && {
    filters.push_back(make_filter(std::move(name), std::move(extensions)));
    return std::move(*this);
}

zox_async::BoxFuture<std::vector<FileUrl>> OpenFiles::into_future() && {
    // The true flag asks for several files, where the single-file panel passes false.
    return boxed(
        run_all_locations(PresentSpec{PresentSpec::OpenFile{std::move(title), std::move(filters), true}}));
}

zox_async::BoxFuture<std::optional<FileUrl>> OpenFolder::into_future() && {
    return boxed(run_first_location(PresentSpec{PresentSpec::ChooseFolder{std::move(title)}}));
}

SaveFile SaveFile::suggested_name(std::string name) && {
    proposed_name = std::move(name);
    return std::move(*this);
}

zox_async::BoxFuture<SaveOutcome> SaveFile::into_future() && {
    // The whole dialog moves into the coroutine's parameter, so the bytes stay alive even though
    // the SaveFile is gone before the first poll.
    return boxed(run_save(std::move(*this)));
}

OpenFile open_file() {
    return OpenFile{title_for("zox_open"), {}};
}

OpenFiles open_files() {
    return OpenFiles{title_for("zox_open"), {}};
}

OpenFolder open_folder() {
    return OpenFolder{title_for("zox_open_folder")};
}

SaveFile save_file(Bytes bytes) {
    return SaveFile{title_for("zox_save"), "untitled.txt", {}, std::move(bytes)};
}

} // namespace zox_pieces::dialogs
