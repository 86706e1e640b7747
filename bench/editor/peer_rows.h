#pragma once
// The editor program beside GNOME Text Editor, each row's runs alternating
// between the two in the same run of the benchmark; the figures are medians.
namespace editor_bench {

// Prints each row's medians and ratios on standard error and removes the
// rows' files; rows that did not run print nothing.
void finish_peer_rows();

} // namespace editor_bench
