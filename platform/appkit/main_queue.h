#pragma once
// Our main dispatch queue: jobs posted from any thread run in order on the
// main thread, each at a later turn of its loop and inside the panic guard
// (never at once, so never inside the poster's own work).
#include <functional>

namespace platform::appkit {

void post_main(std::function<void()> job);

} // namespace platform::appkit
