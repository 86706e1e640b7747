#include "zox_core/documents/documents.h"

namespace zox_core::documents {

std::vector<std::string> take_launch_files() {
    return {};
}
void request_open_files(std::vector<std::string>) {}
void drain_open_files() {}

} // namespace zox_core::documents
