// The system's side of the log's judgement: who this process is, and what the owner and access
// list of each folder on the log's path are, read through handles that do not follow links.
#pragma once

#include <map>
#include <string>

#include "engine/trust/core/log_trust.h"
#include "engine/trust/core/record_judge.h"

namespace dellwyn {

// True when this process runs with an administrator's full rights (an elevated token), or as
// SYSTEM, LocalService or NetworkService. On Windows before elevation existed, an
// administrator's token always has them: there, membership of Administrators counts.
bool ProcessIsElevated();

// The SID of this process's user ("S-1-5-21-..."); empty when it cannot be read.
std::string ProcessUserSid();

// What the system says of the root, each folder and the log on the log's full path. Each object
// is opened without following a link; reading stops at the first that does not exist, or whose
// owner and access list cannot be read.
// `folders`, when given, keeps what was read of each folder for the next call: the objects of
// one run often share their folders.
using FolderSecurityCache = std::map<std::string, ObjectSecurity>;
LogPathSecurity ReadLogPathSecurity(const std::string& logPath, FolderSecurityCache* folders = nullptr);

// The judgement of the log at `logPath` for this process, the principal named as people know it.
LogTrust JudgeLogFile(const std::string& logPath, FolderSecurityCache* folders = nullptr);

// The judgement of the file at `path` alone, by the log's rules for the log file itself: what
// an elevated run left beside its log (the folders above were judged with the log).
LogTrust JudgeFileAlone(const std::string& path);

// The judge an elevated run hands the engine for its progress record.
class SystemRecordJudge : public RecordJudge {
 public:
  LogTrust JudgeRecord(const std::string& path) override { return JudgeFileAlone(path); }
};

}  // namespace dellwyn
