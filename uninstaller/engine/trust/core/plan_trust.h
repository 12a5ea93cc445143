// The judgement of what a run would run, load or copy from (plan_objects.h), in the words the
// action log, the preview and the question use.
#pragma once

#include <string>
#include <vector>

#include "engine/trust/core/log_trust.h"
#include "engine/run/core/plan_objects.h"

namespace dellwyn {

struct JudgedObject {
  PlanObject object;
  LogTrust trust;
};

// The first object, in the order the run would use them, that someone not trusted may change;
// none when every one is trusted.
const JudgedObject* FirstUntrusted(const std::vector<JudgedObject>& judged);

// "C:\Open\CLEAN.EXE, a program the uninstall runs: C:\Open can be changed by Everyone (add a
// file)": what is not trusted and why, without a final stop.
std::string UntrustedObjectReason(const JudgedObject& judged);

// The preview's line for one object: "trust: C:\App\CLEAN.EXE, a program the uninstall runs:
// trusted" or "...: not trusted: " and the reason.
std::string PlanObjectLine(const JudgedObject& judged);

// The question shown before an elevated run with windows uses an object it does not trust.
std::string UntrustedObjectQuestion(const JudgedObject& judged);

}  // namespace dellwyn
