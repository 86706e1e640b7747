#pragma once
// Files handed to the application to open. Batches may arrive on any thread
// and wait in a process-wide queue until a handler is registered.
#include "zox_core/documents/documents_group.h"

#include <string>
#include <vector>

namespace zox_core::documents {

// Any thread. Entries that are URLs other than file: URLs go to the URL
// queue; the rest, in order, are queued as one batch (an empty one is not).
void request_open_files(std::vector<std::string> paths);
// Replaces the handler; the current scope's disposal removes it unless a
// newer one replaced it. Batches queued before it are delivered.
void on_open_files(std::function<void(const std::vector<std::string> &paths)> handler);
void drain_open_files();

// Whether the entry is a URL by its scheme ("x:" with 2 or more scheme characters).
bool is_url(const std::string &entry);
std::size_t queued_batches();

// The files and links an argument list names, in argument order: every
// argument after "--zox-open-files"; the one after "--zox-open-url" or
// "--zox-open-file"; any other that does not begin with "-" and holds "://" or
// names an existing regular file.
std::vector<std::string> launch_files_in(const std::vector<std::string> &args);
// A location to open in the one form the open panel gives, so that one file
// named three ways is one document. A path is made absolute against cwd (left
// as it is when relative and cwd is empty) and tidied as GIO tidies it: "."
// steps, empty steps and a trailing "/" dropped, ".." taken off the text
// (symlinks are not followed), exactly two leading "/" kept. A "file:" URL
// (no host but localhost, no query or fragment, no escaped "/" or zero byte)
// becomes its %-decoded path, tidied; any other URL or text holding "://",
// or a file URL that does not decode, stays as it is.
std::string normal_location(const std::string &entry, const std::string &cwd);
// The entry as a path whatever it looks like, made absolute and tidied as above.
std::string normal_path(const std::string &entry, const std::string &cwd);
// The working folder as GIO names it: $PWD when it is absolute and the same
// folder as ".", else the real path; empty when there is none.
std::string working_folder();

// What a command line hands over to open, in argument order, each in normal
// form: what launch_files_in takes, and also every other argument that does
// not begin with "-" (a missing path, a folder), so that opening it fails and
// says so rather than the argument vanishing.
std::vector<std::string> launch_entries_in(const std::vector<std::string> &args, const std::string &cwd);
// launch_entries_in over this process's command line and working folder;
// only the first call answers them, later ones answer nothing.
std::vector<std::string> take_launch_files();
// The arguments a second launch hands to the running one: its launch entries
// (resolved in its own working folder) after "--zox-open-files".
std::vector<std::string> hand_off_args(std::vector<std::string> entries);
// A second launch's arguments, relative ones resolved against its working
// folder cwd: what they name is queued for opening, then the focused window
// (else the first one) comes to the front. Main thread.
void forward_launch_args(std::vector<std::string> args, const std::string &cwd = {});

} // namespace zox_core::documents
