// The facts of the running Windows that reading a log and removing an installation depend on.
#pragma once

#include "log/core/platform_facts.h"

namespace dellwyn {

// The family and shell of the running system.
PlatformFacts ThisPlatform();

}  // namespace dellwyn
