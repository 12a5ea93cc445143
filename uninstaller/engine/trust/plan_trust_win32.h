// The judgement of what a run would run, load or copy from, against the running system.
#pragma once

#include <vector>

#include "engine/trust/core/plan_trust.h"

namespace dellwyn {

// Each object judged for this process as the log is judged: the object (or, when it is not
// there, the deepest folder on its way, where one could be put) and every folder above it. Each
// folder is read once, whatever the number of objects in it.
std::vector<JudgedObject> JudgePlanObjects(const std::vector<PlanObject>& objects);

}  // namespace dellwyn
