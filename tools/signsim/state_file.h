#pragma once

#include <string>
#include <vector>

#include "sign_bank.h"

namespace signsim {

// INI-like snapshot, one [ID] section per sign in play order:
//   message=<hex> text=<readable> speed= clock= hourformat= dst_start= dst_end= direction= offset=
// After a reset-ID several sections may carry the same ID, as the signs then do.
std::string render_state(const std::vector<SignState>& signs);

// Readers must never see half a file: write a temporary beside it, then rename over it.
bool write_file_atomically(const std::string& path, const std::string& content,
                           std::string* error);

}  // namespace signsim
