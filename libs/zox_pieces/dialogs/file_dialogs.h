#pragma once
// The file panels as awaitable values: make one, adjust it, and await its
// future inside a main-thread task. Nothing is shown before the first poll;
// the panel goes through the core's presentation service, so the toolkit
// shows it, or automation answers it in scripted mode.
#include "zox_pieces/dialogs/file_url.h"

#include "zox_spec/dialog/present_spec.h"

#include "zox_async/future/future.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zox_pieces::dialogs {

// What a save comes to: the location, the bytes written there and flushed to
// disk; nothing, when the user cancelled; or the error that kept the bytes
// from their place (staging them, copying them, flushing them, a location
// that is no local file). After an error the file at the chosen place is as
// it was, but for one late failure: flushing the folder after the rename,
// when the new content may be in place yet not safely on disk.
using SaveOutcome = std::expected<std::optional<FileUrl>, IoError>;

struct OpenFile {
    std::string title;
    std::vector<zox_spec::FileFilter> filters;

    // Appends a filter; extensions lose their leading dots (".txt", "..txt" and "txt" are one).
    OpenFile filter(std::string name, std::vector<std::string> extensions) &&;
    // The first chosen location; nothing for any other answer.
    zox_async::BoxFuture<std::optional<FileUrl>> into_future() &&;
};

struct OpenFiles {
    std::string title;
    std::vector<zox_spec::FileFilter> filters;

    OpenFiles filter(std::string name, std::vector<std::string> extensions) &&;
    // Every chosen location in order; an empty list for any other answer.
    zox_async::BoxFuture<std::vector<FileUrl>> into_future() &&;
};

struct OpenFolder {
    std::string title;

    zox_async::BoxFuture<std::optional<FileUrl>> into_future() &&;
};

struct SaveFile {
    std::string title;
    std::string proposed_name = "untitled.txt"; // what suggested_name sets
    std::vector<zox_spec::FileFilter> filters;
    Bytes bytes;

    SaveFile suggested_name(std::string name) &&;
    // Stages the bytes in the application's temporary folder before the panel
    // opens; the staged copy goes when the answer comes, or when the future
    // is dropped unanswered.
    zox_async::BoxFuture<SaveOutcome> into_future() &&;
};

// Titled in the current locale ("zox_open", "zox_open_folder", "zox_save");
// the titles do not follow later locale changes.
OpenFile open_file();
OpenFiles open_files();
OpenFolder open_folder();
SaveFile save_file(Bytes bytes);

} // namespace zox_pieces::dialogs
