#pragma once

#include <string>
#include <string_view>

namespace signsim {

// Printable ASCII as it is; every other byte as <HH>, so European letters show as e.g. <C4>
// and the result is always one safe line.
std::string render_bytes(std::string_view bytes);

}  // namespace signsim
