#pragma once
// Which typed preference writes failed to last. Per thread: each thread has
// its own installed store and its own failure list, in its reactive runtime.
#include "zox_part_preferences/typed/store.h"
#include "zox_reactive/signal.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zox_part_preferences::typed {

using FailureList = zox_reactive::Signal<std::vector<std::string>>;

// Records the outcome of a store write: a failure logs a warning and adds the
// key (once) to the failure list; a success takes it off. The list is written
// only when it really changes.
void note_persistence(std::string_view key, bool ok);

// This thread's keys whose last write failed, in the order they first failed.
// Created on first use in a detached scope, so no caller's scope ends it.
FailureList persistence_failures();

// Removes the key from the installed store (or the user defaults) and records
// whether the removal lasts.
void remove_checked(std::string_view key);

// Puts a store in place of the user defaults for this thread; null restores
// them. Returns the store installed before.
std::shared_ptr<Store> install_store(std::shared_ptr<Store> store);

} // namespace zox_part_preferences::typed
