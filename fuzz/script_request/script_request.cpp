// Request lines from an untrusted client: the reader must answer every input
// with a request or a message, and an accepted step must survive being
// written (as JSON and as a script file) and read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zox_script_protocol/format/script.h"
#include "zox_script_protocol/request/request.h"

using namespace zox_script_protocol;

namespace {

void check_round_trip(const Step &step) {
    (void)step.op();
    (void)step.element_references();
    auto again = Step::from_json(step.to_json());
    if (!again || !(*again == step))
        std::abort();
    auto text = format::steps_to_yaml({step});
    auto back = format::steps_from_yaml(text);
    if (!back || back->size() != 1 || !((*back)[0] == step))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    if (auto request = Request::from_text(text))
        check_round_trip(request->step);
    if (auto step = Step::from_text(text))
        check_round_trip(*step);
    return 0;
}
