#pragma once

// Lets a failing comparison of sign states show the fields instead of raw memory.

#include <ostream>

#include "byte_rendering.h"
#include "sign_bank.h"

namespace signsim {

inline void PrintTo(const SignState& s, std::ostream* out) {
  *out << "{id=" << s.id << " message=\"" << render_bytes(s.message) << "\" speed=" << s.speed
       << " clock=" << s.clock << " hourformat=" << s.hour_format << " dst=" << s.dst_start
       << ".." << s.dst_end << " direction=" << s.direction << " offset=" << s.offset << '}';
}

}  // namespace signsim
