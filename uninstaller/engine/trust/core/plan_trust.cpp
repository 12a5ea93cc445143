/*
 * Puts each plan object's trust judgement into the words of the action log, the preview and the
 * question, and finds the first object in run order that someone not trusted may change.
 */
#include "engine/trust/core/plan_trust.h"

namespace dellwyn {

const JudgedObject* FirstUntrusted(const std::vector<JudgedObject>& judged) {
  for (const JudgedObject& object : judged) {
    // The pointer is into `judged`, so it is valid only while that vector lives and is not
    // changed.
    if (!object.trust.trusted()) return &object;
  }
  return nullptr;
}

std::string UntrustedObjectReason(const JudgedObject& judged) {
  return DescriptionOf(judged.object) + ": " + UntrustedReason(judged.trust);
}

std::string PlanObjectLine(const JudgedObject& judged) {
  if (judged.trust.trusted()) return "trust: " + DescriptionOf(judged.object) + ": trusted";
  return "trust: " + DescriptionOf(judged.object) + ": not trusted: " + UntrustedReason(judged.trust);
}

std::string UntrustedObjectQuestion(const JudgedObject& judged) {
  return "This uninstall would use " + DescriptionOf(judged.object) +
         ", which may be changed by users who are not administrators, so it may not be what was installed: " +
         UntrustedReason(judged.trust) + ".\r\n\r\nDo you want to go on with this log?";
}

}  // namespace dellwyn
