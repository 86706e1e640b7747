/*
 * Reports a misuse on stderr and ends the process with abort.
 */
#include "zox_core/testing/failure_sink.h"

#include <cstdio>
#include <cstdlib>

namespace zox_core::testing {

void abort_on_failure(const std::string &message) {
    std::fprintf(stderr, "recording toolkit: %s\n", message.c_str());
    std::abort();
}

} // namespace zox_core::testing
