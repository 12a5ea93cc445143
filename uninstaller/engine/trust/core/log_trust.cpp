#include "engine/trust/core/log_trust.h"

#include "engine/trust/core/record_judge.h"

#include <utility>

namespace dellwyn {
namespace {

using namespace file_rights;

enum class TrustRole { kLogFile, kLogFolder, kFolderAbove };

constexpr std::uint32_t kGenericRights = kGenericAll | kGenericWrite;

// The specific rights an entry's generic ones stand for on a file or folder (only those the
// judgement looks at).
std::uint32_t SpecificRights(std::uint32_t rights) {
  if (rights & kGenericAll) rights |= kWriteData | kAppendData | kDeleteChild | kDelete | kWriteDac | kWriteOwner;
  if (rights & kGenericWrite) rights |= kWriteData | kAppendData;
  return rights & ~kGenericRights;
}

// The rights that let someone change the log, or put another file in its place, when granted
// on an object in `role`.
//
// Adding a file or a subfolder to a folder above the log's own does not count: every name on
// the way to the log is taken, and getting one out of the way takes the right to delete that
// child (checked on the folder above) or the child itself (checked on the child). Counting it
// would distrust every log on a system drive, whose root lets every signed-in user add a folder.
std::uint32_t ChangingRights(TrustRole role) {
  constexpr std::uint32_t onAnyObject = kDelete | kWriteDac | kWriteOwner;
  switch (role) {
    case TrustRole::kLogFile:
      return onAnyObject | kWriteData | kAppendData;
    case TrustRole::kLogFolder:
      return onAnyObject | kWriteData | kAppendData | kDeleteChild;
    case TrustRole::kFolderAbove:
      return onAnyObject | kDeleteChild;
  }
  return onAnyObject;
}

// The log file is the last object; the folder that holds it (or, when the log is missing, the
// deepest folder that exists, where it could be put) is the log's folder.
TrustRole RoleOf(std::size_t index, const LogPathSecurity& path) {
  const std::size_t last = path.objects.size() - 1;
  if (path.logFound && index == last) return TrustRole::kLogFile;
  if (index == (path.logFound ? last - 1 : last)) return TrustRole::kLogFolder;
  return TrustRole::kFolderAbove;
}

LogTrust Fault(TrustFault fault, const ObjectSecurity& object) {
  LogTrust trust;
  trust.fault = fault;
  trust.object = object.path;
  trust.objectIsFolder = object.folder;
  return trust;
}

// The first principal not trusted that the access list lets change the object, with all the
// rights its entries give it; the fault is kNone when there is none.
LogTrust JudgeAccessList(const ObjectSecurity& object, TrustRole role, const std::set<std::string>& trusted) {
  LogTrust found = Fault(TrustFault::kNone, object);
  for (const AccessEntry& entry : *object.accessList) {
    // An entry passed on to children does not apply here; a denial makes nothing safe, since
    // the log must not depend on the order of entries a user might be able to influence.
    if (entry.inheritOnly || entry.kind == AccessEntryKind::kDeny) continue;
    if (entry.kind == AccessEntryKind::kOther) return Fault(TrustFault::kUnknownEntry, object);
    if (trusted.count(entry.principal) != 0) continue;
    const std::uint32_t rights = SpecificRights(entry.rights) & ChangingRights(role);
    if (rights == 0) continue;
    if (found.fault == TrustFault::kNone) {
      found.fault = TrustFault::kGrant;
      found.principal = entry.principal;
    }
    if (found.principal == entry.principal) found.rights |= rights;
  }
  return found;
}

void AddRight(std::string& text, const char* right) {
  if (!text.empty()) text += ", ";
  text += right;
}

std::string NameOf(const LogTrust& trust) {
  return trust.principalName.empty() ? trust.principal : trust.principalName;
}

}  // namespace

std::set<std::string> TrustedPrincipals(const std::string& processUser) {
  // CREATOR OWNER in an entry that applies to the object itself matches no one when access is
  // checked, and OWNER RIGHTS is the owner, who is judged as such.
  std::set<std::string> trusted = {kAdministratorsSid, kLocalSystemSid, kTrustedInstallerSid, kCreatorOwnerSid,
                                   kOwnerRightsSid};
  if (!processUser.empty()) trusted.insert(processUser);
  return trusted;
}

LogTrust JudgeLogTrust(const LogPathSecurity& path, const std::set<std::string>& trusted) {
  if (!path.checkable || path.objects.empty()) {
    LogTrust trust;
    trust.fault = TrustFault::kPathNotCheckable;
    return trust;
  }
  for (std::size_t i = 0; i < path.objects.size(); ++i) {
    const ObjectSecurity& object = path.objects[i];
    if (object.link) return Fault(TrustFault::kLink, object);
    if (!object.readable) {
      LogTrust trust = Fault(TrustFault::kUnreadable, object);
      trust.failure = object.failure;
      return trust;
    }
    if (trusted.count(object.owner) == 0) {
      LogTrust trust = Fault(TrustFault::kOwner, object);
      trust.principal = object.owner;
      return trust;
    }
    if (!object.accessList) return Fault(TrustFault::kNoAccessList, object);
    LogTrust trust = JudgeAccessList(object, RoleOf(i, path), trusted);
    if (!trust.trusted()) return trust;
  }
  return LogTrust{};
}

std::string RightsText(std::uint32_t rights, bool folder) {
  std::string text;
  if (rights & kWriteData) AddRight(text, folder ? "add a file" : "write data");
  if (rights & kAppendData) AddRight(text, folder ? "add a subfolder" : "append data");
  if (rights & kDeleteChild) AddRight(text, "delete what it holds");
  if (rights & kDelete) AddRight(text, "delete");
  if (rights & kWriteDac) AddRight(text, "change permissions");
  if (rights & kWriteOwner) AddRight(text, "take ownership");
  return text;
}

std::string UntrustedReason(const LogTrust& trust) {
  switch (trust.fault) {
    case TrustFault::kNone:
      return std::string();
    case TrustFault::kPathNotCheckable:
      return "the log's path does not start at a drive or share root, so the folders above it cannot be checked";
    case TrustFault::kLink:
      return trust.object + " is a link, so the log may not be where its path says";
    case TrustFault::kUnreadable:
      return "the owner and permissions of " + trust.object + " could not be read (" + trust.failure + ")";
    case TrustFault::kOwner:
      return trust.object + " is owned by " + NameOf(trust);
    case TrustFault::kNoAccessList:
      return trust.object + " has no access list, so everyone can change it";
    case TrustFault::kGrant:
      return trust.object + " can be changed by " + NameOf(trust) + " (" + RightsText(trust.rights, trust.objectIsFolder) +
             ")";
    case TrustFault::kUnknownEntry:
      return trust.object + " has a permission entry of a kind that cannot be checked";
  }
  return std::string();
}

std::string TrustVerdictText(const LogTrust& trust) {
  if (trust.trusted()) return "only administrators can change the log and the folders above it";
  return "not trusted: " + UntrustedReason(trust);
}

std::string PlanTrustLine(const LogTrust& trust) {
  if (trust.trusted()) return "trust: an elevated run trusts this log: " + TrustVerdictText(trust);
  return "trust: an elevated run does not trust this log: " + UntrustedReason(trust) +
         "; a silent run ends with exit code 1625 unless /T is given, a run with windows asks first";
}

std::string UntrustedLogQuestion(const std::string& logPath, const LogTrust& trust) {
  return "The installation log " + logPath +
         " may be changed by users who are not administrators, so what it asks this uninstall to do may not be "
         "what was installed: " +
         UntrustedReason(trust) + ".\r\n\r\nDo you want to go on with this log?";
}

TrustStep DecideOnLog(bool elevated, const LogTrust& trust, bool trustSwitch, bool silent) {
  if (!elevated || trust.trusted() || trustSwitch) return TrustStep::kGoOn;
  return silent ? TrustStep::kRefuse : TrustStep::kAsk;
}

std::string UntrustedRecordReason(const LogTrust& trust) { return "it is not trusted: " + UntrustedReason(trust); }

}  // namespace dellwyn
