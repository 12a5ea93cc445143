// The seal of a sealed prefix (tests/support/with-sealed-prefix), checked again from inside:
// a test that lets a removal loose on hostile input runs only where a fault can damage
// nothing but the prefix copy.
#pragma once

#include <string>
#include <vector>

namespace dellwyn::testing {

// What breaks the seal, one description each; empty when it holds. The seal holds when the
// script says the prefix is sealed (SEALED_PREFIX), C: is the only drive, and nothing on C:
// is a link (Wine shows a Unix link as a reparse point).
std::vector<std::string> SealBreaches();

}  // namespace dellwyn::testing
