#include "plan_trust_win32.h"

#include "log_trust_win32.h"

namespace dellwyn {

std::vector<JudgedObject> JudgePlanObjects(const std::vector<PlanObject>& objects) {
  FolderSecurityCache folders;
  std::vector<JudgedObject> judged;
  judged.reserve(objects.size());
  for (const PlanObject& object : objects) judged.push_back(JudgedObject{object, JudgeLogFile(object.path, &folders)});
  return judged;
}

}  // namespace dellwyn
