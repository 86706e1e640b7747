#include "zox_core/urls/urls.h"

namespace zox_core::urls {

void request_open_url(std::string_view) {}
void drain() {}

} // namespace zox_core::urls
