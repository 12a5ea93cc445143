// Whether an elevated run may obey a file that an earlier run left beside the log for a later
// one (the progress record): by the rules the log is judged by, as that file's owner and access
// list stand. The folders above it are the log's, judged with the log before it was read.
//
// The engine is handed a judge only when its run is elevated: a run that is not can only do what
// its user could do anyway, and obeys the record as it reads the log, unjudged. Tests hand the
// engine a fake judge; the Win32 one reads the file's security through a handle.
#pragma once

#include <string>

#include "engine/trust/core/log_trust.h"

namespace dellwyn {

class RecordJudge {
 public:
  virtual ~RecordJudge() = default;
  // The judgement of the file at `path` alone (the object it names is the file).
  virtual LogTrust JudgeRecord(const std::string& path) = 0;
};

// Why a record is not obeyed, as the action log says it: "it is not trusted: " and the reason.
std::string UntrustedRecordReason(const LogTrust& trust);

}  // namespace dellwyn
