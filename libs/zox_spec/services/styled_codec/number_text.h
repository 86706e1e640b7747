#pragma once
// Numbers as the rich-text writers put them: the shortest decimal that reads
// back to the same value, never with an exponent, whole numbers without ".0".
#include <string>

namespace zox_spec::styled {

std::string shortest_decimal(double value);

} // namespace zox_spec::styled
