#include "engine/trust/plan_trust_win32.h"

#include "engine/trust/log_trust_win32.h"
#include "engine/system/path_helpers_win32.h"

namespace dellwyn {

std::vector<JudgedObject> JudgePlanObjects(const std::vector<PlanObject>& objects) {
  FolderSecurityCache folders;
  std::vector<JudgedObject> judged;
  judged.reserve(objects.size());
  for (const PlanObject& object : objects) {
    // Named in long form, as the judgement names the folders: the names a user knows.
    const PlanObject named{object.use, NormalizedPath(object.path, kLongForm)};
    judged.push_back(JudgedObject{named, JudgeLogFile(object.path, &folders)});
  }
  return judged;
}

}  // namespace dellwyn
