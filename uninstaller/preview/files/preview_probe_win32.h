// The preview's questions to the running system: whether a file or directory could be
// deleted or written now, and whether changes at the next start may be scheduled. Asking
// changes nothing: the file is opened with the access the change needs, sharing everything,
// and closed again.
#pragma once

#include "preview/files/core/deletion_probe.h"

namespace dellwyn {

class Win32DeletionProbe : public DeletionProbe {
 public:
  ProbedFile Probe(const std::string& path) override;
  bool MayScheduleAtNextStart() override;
};

}  // namespace dellwyn
