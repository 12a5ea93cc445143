// Whether an elevated run may take its orders from the installation log: only when no one but
// administrators can have changed it. Everything the uninstaller runs, writes and deletes comes
// from that one text file, so a log that a standard user can rewrite hands that user the
// administrator's rights. The judgement looks at what the system says of the log file and of
// every folder above it up to the drive or share root: who owns each one and whom its access
// list lets change it. It works on plain data (SIDs in their "S-1-..." form, access masks), so
// that it can be tested without Windows; the Win32 side reads the data through handles.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dellwyn {

// Well-known principals, as the system writes their SIDs.
constexpr char kAdministratorsSid[] = "S-1-5-32-544";
constexpr char kUsersSid[] = "S-1-5-32-545";
constexpr char kEveryoneSid[] = "S-1-1-0";
constexpr char kAuthenticatedUsersSid[] = "S-1-5-11";
constexpr char kLocalSystemSid[] = "S-1-5-18";
constexpr char kLocalServiceSid[] = "S-1-5-19";
constexpr char kNetworkServiceSid[] = "S-1-5-20";
constexpr char kTrustedInstallerSid[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr char kCreatorOwnerSid[] = "S-1-3-0";
constexpr char kOwnerRightsSid[] = "S-1-3-4";

// Access rights of files and folders, as an access entry holds them.
namespace file_rights {
constexpr std::uint32_t kWriteData = 0x2;     // a folder: add a file
constexpr std::uint32_t kAppendData = 0x4;    // a folder: add a subfolder
constexpr std::uint32_t kDeleteChild = 0x40;  // a folder only
constexpr std::uint32_t kDelete = 0x10000;
constexpr std::uint32_t kWriteDac = 0x40000;
constexpr std::uint32_t kWriteOwner = 0x80000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
}  // namespace file_rights

enum class AccessEntryKind {
  kAllow,
  kDeny,
  kOther,  // a kind the reader could not take apart: it may grant anything
};

// One entry of an access list.
struct AccessEntry {
  AccessEntryKind kind = AccessEntryKind::kAllow;
  std::string principal;  // SID
  std::uint32_t rights = 0;
  bool inheritOnly = false;  // passed on to what the folder holds, not applied to the folder
};

// What the system says about one file or folder on the log's path.
struct ObjectSecurity {
  std::string path;
  bool folder = false;
  bool link = false;  // a reparse point: a symbolic link, junction or mount point
  // The owner and the access list could be read; when not, `failure` says why.
  bool readable = true;
  std::string failure;
  std::string owner;  // SID
  // None: the object has no access list at all, which lets everyone do everything.
  std::optional<std::vector<AccessEntry>> accessList;
};

// What the log's path is, for the judgement: the objects from the drive or share root down to
// the log file, each as the system describes it.
struct LogPathSecurity {
  // False when the path is not one the system can be asked about folder by folder (not
  // "X:\..." or "\\server\share\..."); `objects` is then empty.
  bool checkable = true;
  std::vector<ObjectSecurity> objects;  // root first
  // The last object is the log file itself. When false the log, or a folder on its way, does
  // not exist, and the last object is the deepest folder that does: whoever may add to it could
  // put a log there before it is read.
  bool logFound = true;
};

enum class TrustFault {
  kNone,              // trusted
  kPathNotCheckable,  // the log's path does not start at a drive or share root
  kLink,              // `object` is a link
  kUnreadable,        // the owner and access list of `object` could not be read
  kOwner,             // `object` is owned by `principal`
  kNoAccessList,      // `object` has no access list: everyone may change it
  kGrant,             // `object` lets `principal` change it (`rights`)
  kUnknownEntry,      // `object` has an access entry of a kind that cannot be judged
};

struct LogTrust {
  TrustFault fault = TrustFault::kNone;
  std::string object;         // the first file or folder, from the root down, open to others
  bool objectIsFolder = false;
  std::string principal;      // SID of the one it is open to (kOwner, kGrant)
  std::string principalName;  // that principal as people know it ("BUILTIN\Users"); SID when unknown
  std::uint32_t rights = 0;   // kGrant: the rights that let the principal change the log
  std::string failure;        // kUnreadable: the system's reason

  bool trusted() const { return fault == TrustFault::kNone; }
};

// The principals an elevated run trusts: Administrators, SYSTEM, TrustedInstaller and the user
// of the process itself (`processUser`), and the two placeholders that stand for an object's
// owner, who must be trusted anyway.
std::set<std::string> TrustedPrincipals(const std::string& processUser);

// Judges the log from the root down and names the first object open to someone not trusted.
LogTrust JudgeLogTrust(const LogPathSecurity& path, const std::set<std::string>& trusted);

// Rights that change a file or folder, in words ("add a file, delete"); the same bit is
// "write data" on a file and "add a file" on a folder.
std::string RightsText(std::uint32_t rights, bool folder);

// Why the log is not trusted, in one sentence without a final stop: "C:\Old App can be changed
// by Everyone (add a file, delete)".
std::string UntrustedReason(const LogTrust& trust);

// The judgement as the action log and the preview tell it: "only administrators can change
// ..." or "not trusted: " and the reason.
std::string TrustVerdictText(const LogTrust& trust);

// The preview's first line: whether an elevated run would trust the log, and why not.
std::string PlanTrustLine(const LogTrust& trust);

// The question shown before an elevated run with windows uses a log it does not trust.
std::string UntrustedLogQuestion(const std::string& logPath, const LogTrust& trust);

// Whether a run goes on with its log: it always does when it is not elevated (it can only do
// what its user could do anyway) or when the log is trusted; /T (`trustSwitch`) lets an
// administrator who has checked the log go on; otherwise a run with windows asks, a silent one
// refuses.
enum class TrustStep { kGoOn, kAsk, kRefuse };
TrustStep DecideOnLog(bool elevated, const LogTrust& trust, bool trustSwitch, bool silent);

}  // namespace dellwyn
