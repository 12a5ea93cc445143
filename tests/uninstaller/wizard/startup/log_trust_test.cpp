// Whether an elevated run trusts its log: the judgement over owners and access lists of the
// log and the folders above it, the path's objects from the root down, what the run then does,
// and the words it uses.
#include "engine/trust/core/log_trust.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn {
namespace {

using namespace file_rights;

// Two SIDs in the same domain: kProcessUserSid is passed to TrustedPrincipals below, so owning an
// object makes no fault for it but does for kUserSid.
constexpr char kUserSid[] = "S-1-5-21-1-2-3-1001";         // a standard user
constexpr char kProcessUserSid[] = "S-1-5-21-1-2-3-500";   // the administrator running the uninstall
// Access masks as entries carry them; the judgement reports only the rights that can change the
// object, e.g. kModify on the log's folder comes back as kWriteData | kAppendData | kDelete.
constexpr std::uint32_t kFullControl = 0x1f01ff;
constexpr std::uint32_t kReadAndExecute = 0x1200a9;
constexpr std::uint32_t kModify = 0x1301bf;  // what "Authenticated Users: Modify" grants
constexpr std::uint32_t kWineOpenFolder = 0x1301ff;  // Everyone on a folder of mode 0777 under Wine

// Allow and Deny make entries that apply to the object itself; InheritOnly marks one as passed on
// only, which the inherit-only rows show is not counted on that object.
AccessEntry Allow(const std::string& who, std::uint32_t rights) { return {AccessEntryKind::kAllow, who, rights, false}; }
AccessEntry Deny(const std::string& who, std::uint32_t rights) { return {AccessEntryKind::kDeny, who, rights, false}; }
AccessEntry InheritOnly(AccessEntry entry) {
  entry.inheritOnly = true;
  return entry;
}

// A file or folder as an administrator's installation leaves it.
ObjectSecurity Sound(const std::string& path, bool folder) {
  // The owner is Administrators, and the list gives full control to SYSTEM and Administrators,
  // read and execute to Users, and an inherit-only generic-all to Creator Owner; the first row
  // expects this to give no fault.
  ObjectSecurity object;
  object.path = path;
  object.folder = folder;
  object.owner = kAdministratorsSid;
  object.accessList = std::vector<AccessEntry>{Allow(kLocalSystemSid, kFullControl), Allow(kAdministratorsSid, kFullControl),
                                               Allow(kUsersSid, kReadAndExecute),
                                               InheritOnly(Allow(kCreatorOwnerSid, kGenericAll))};
  return object;
}

// C:\, C:\Apps, C:\Apps\Old App and its log, all sound.
LogPathSecurity SoundPath() {
  // Objects run from the root down, so index k matches the Object enum; logFound and checkable
  // keep their defaults here.
  LogPathSecurity path;
  path.objects = {Sound("C:\\", true), Sound("C:\\Apps", true), Sound("C:\\Apps\\Old App", true),
                  Sound("C:\\Apps\\Old App\\INSTALL.LOG", false)};
  return path;
}

// Indexes into path.objects and kPaths; rows that pop_back or resize the objects may use only the
// indexes still present.
enum Object { kRoot, kAbove, kLogFolder, kLog };

// The defaults (no fault, empty object and principal, zero rights) are what a trusted judgement
// must report.
struct Expected {
  TrustFault fault = TrustFault::kNone;
  std::string object;
  std::string principal;
  std::uint32_t rights = 0;
};

// change edits a fresh SoundPath before the path is judged.
struct Case {
  const char* name;
  std::function<void(LogPathSecurity&)> change;
  Expected expected;
};

// Captures the index and entry by value and dereferences accessList, so the object must still have
// a list.
std::function<void(LogPathSecurity&)> Add(Object which, AccessEntry entry) {
  return [which, entry](LogPathSecurity& path) { path.objects[which].accessList->push_back(entry); };
}

// Same order as SoundPath and the Object enum, so kPaths[which] is the path a fault at that object
// names.
const char* const kPaths[] = {"C:\\", "C:\\Apps", "C:\\Apps\\Old App", "C:\\Apps\\Old App\\INSTALL.LOG"};

// A grant fault: object, principal, and only the rights that can change the object.
Expected Grant(Object which, const std::string& who, std::uint32_t rights) {
  return {TrustFault::kGrant, kPaths[which], who, rights};
}
// Rights are zero in these faults, and the principal is empty except for owner faults.
Expected Fault(TrustFault fault, Object which, const std::string& who = "") { return {fault, kPaths[which], who, 0}; }

// In folders above the log's own, adding counts for nothing and only deleting counts:
// Authenticated Users may add at the root and Users may add files above without a fault.
const Case kCases[] = {
    {"an administrator's installation", [](LogPathSecurity&) {}, {}},
    // Rights on the log itself.
    {"Everyone may write the log", Add(kLog, Allow(kEveryoneSid, kWriteData)), Grant(kLog, kEveryoneSid, kWriteData)},
    {"Users may append to the log", Add(kLog, Allow(kUsersSid, kAppendData)), Grant(kLog, kUsersSid, kAppendData)},
    {"Authenticated Users may delete the log", Add(kLog, Allow(kAuthenticatedUsersSid, kDelete)),
     Grant(kLog, kAuthenticatedUsersSid, kDelete)},
    {"Users may change the log's permissions", Add(kLog, Allow(kUsersSid, kWriteDac)), Grant(kLog, kUsersSid, kWriteDac)},
    {"Users may take the log's ownership", Add(kLog, Allow(kUsersSid, kWriteOwner)), Grant(kLog, kUsersSid, kWriteOwner)},
    {"a generic write right counts", Add(kLog, Allow(kEveryoneSid, kGenericWrite)),
     Grant(kLog, kEveryoneSid, kWriteData | kAppendData)},
    {"rights that change nothing", Add(kLog, Allow(kEveryoneSid, kReadAndExecute | 0x100 /* write attributes */)), {}},
    {"a user may read and run the log", Add(kLog, Allow(kUserSid, kReadAndExecute)), {}},
    // The folder that holds the log: adding, and deleting what it holds, count there.
    {"Authenticated Users may modify the log's folder", Add(kLogFolder, Allow(kAuthenticatedUsersSid, kModify)),
     Grant(kLogFolder, kAuthenticatedUsersSid, kWriteData | kAppendData | kDelete)},
    {"Users may add a file to the log's folder", Add(kLogFolder, Allow(kUsersSid, kWriteData)),
     Grant(kLogFolder, kUsersSid, kWriteData)},
    {"Users may add a subfolder to the log's folder", Add(kLogFolder, Allow(kUsersSid, kAppendData)),
     Grant(kLogFolder, kUsersSid, kAppendData)},
    {"Users may delete what the log's folder holds", Add(kLogFolder, Allow(kUsersSid, kDeleteChild)),
     Grant(kLogFolder, kUsersSid, kDeleteChild)},
    {"an entry passed on only to what the folder holds", Add(kLogFolder, InheritOnly(Allow(kUsersSid, kModify))), {}},
    // Folders further up: a name on the way can be replaced only by deleting what is there.
    {"a folder above open to Everyone while the log is not", Add(kAbove, Allow(kEveryoneSid, kWineOpenFolder)),
     Grant(kAbove, kEveryoneSid, kDeleteChild | kDelete)},
    {"Users may delete what the root holds", Add(kRoot, Allow(kUsersSid, kDeleteChild)),
     Grant(kRoot, kUsersSid, kDeleteChild)},
    {"a system drive's root lets users add a folder", Add(kRoot, Allow(kAuthenticatedUsersSid, kAppendData)), {}},
    {"users may add files to a folder above", Add(kAbove, Allow(kUsersSid, kWriteData | kAppendData)), {}},
    {"the first folder open, from the root down, is named",
     [](LogPathSecurity& path) {
       // Both the log and the folder above are open; the walk goes root down, so the folder above
       // is the one reported.
       path.objects[kLog].accessList->push_back(Allow(kEveryoneSid, kWriteData));
       path.objects[kAbove].accessList->push_back(Allow(kUsersSid, kDelete));
     },
     Grant(kAbove, kUsersSid, kDelete)},
    {"every right of the principal named is told",
     [](LogPathSecurity& path) {
       // Users is found first, so its two rights are joined; Everyone's delete right is left out
       // because only the principal named is reported.
       path.objects[kLog].accessList->push_back(Allow(kUsersSid, kWriteData));
       path.objects[kLog].accessList->push_back(Allow(kEveryoneSid, kDelete));
       path.objects[kLog].accessList->push_back(Allow(kUsersSid, kWriteDac));
     },
     Grant(kLog, kUsersSid, kWriteData | kWriteDac)},
    // Deny entries.
    {"a deny entry does not take back what another grants",
     [](LogPathSecurity& path) {
       // The deny entry is put first and covers Everyone, yet the later Users grant is still
       // reported.
       auto& list = *path.objects[kLog].accessList;
       list.insert(list.begin(), Deny(kEveryoneSid, kFullControl));
       list.push_back(Allow(kUsersSid, kWriteData));
     },
     Grant(kLog, kUsersSid, kWriteData)},
    {"a deny entry alone", Add(kLog, Deny(kUsersSid, kFullControl)), {}},
    // Access lists.
    {"a log without an access list", [](LogPathSecurity& path) { path.objects[kLog].accessList.reset(); },
     Fault(TrustFault::kNoAccessList, kLog)},
    {"a folder without an access list", [](LogPathSecurity& path) { path.objects[kAbove].accessList.reset(); },
     Fault(TrustFault::kNoAccessList, kAbove)},
    {"an empty access list grants nothing",
     [](LogPathSecurity& path) { path.objects[kLog].accessList = std::vector<AccessEntry>{}; }, {}},
    {"an entry of a kind that cannot be judged", Add(kLogFolder, AccessEntry{AccessEntryKind::kOther, "", 0, false}),
     Fault(TrustFault::kUnknownEntry, kLogFolder)},
    {"such an entry passed on only to children", Add(kLogFolder, AccessEntry{AccessEntryKind::kOther, "", 0, true}), {}},
    // Owners.
    {"a log owned by a user", [](LogPathSecurity& path) { path.objects[kLog].owner = kUserSid; },
     Fault(TrustFault::kOwner, kLog, kUserSid)},
    {"a folder above owned by Users", [](LogPathSecurity& path) { path.objects[kAbove].owner = kUsersSid; },
     Fault(TrustFault::kOwner, kAbove, kUsersSid)},
    {"owners and entries the run trusts",
     [](LogPathSecurity& path) {
       // TrustedInstaller, SYSTEM and the process user as owners, with entries for them, Owner
       // Rights and Creator Owner, all pass for a run by kProcessUserSid.
       path.objects[kRoot].owner = kTrustedInstallerSid;
       path.objects[kAbove].owner = kLocalSystemSid;
       path.objects[kLog].owner = kProcessUserSid;
       path.objects[kLog].accessList->push_back(Allow(kProcessUserSid, kFullControl));
       path.objects[kLog].accessList->push_back(Allow(kTrustedInstallerSid, kFullControl));
       path.objects[kLog].accessList->push_back(Allow(kOwnerRightsSid, kFullControl));
       path.objects[kLogFolder].accessList->push_back(Allow(kCreatorOwnerSid, kFullControl));
     },
     {}},
    // Links and what cannot be read.
    {"a link on the way", [](LogPathSecurity& path) { path.objects[kAbove].link = true; },
     Fault(TrustFault::kLink, kAbove)},
    {"the log a link", [](LogPathSecurity& path) { path.objects[kLog].link = true; }, Fault(TrustFault::kLink, kLog)},
    {"a folder whose security cannot be read",
     [](LogPathSecurity& path) {
       // The folder has no readable security and no list, and the log is dropped, so the folder is
       // the last object and the fault names it.
       path.objects[kLogFolder].readable = false;
       path.objects[kLogFolder].accessList.reset();
       path.objects.pop_back();
     },
     Fault(TrustFault::kUnreadable, kLogFolder)},
    // A missing log: the deepest folder that exists is where one could be put.
    {"a missing log in a sound folder", [](LogPathSecurity& path) {
       // With the log gone, the last object is the log's folder, judged as the place a log could
       // be put.
       path.objects.pop_back();
       path.logFound = false;
     },
     {}},
    {"a missing log in a folder users may add to",
     [](LogPathSecurity& path) {
       path.objects.pop_back();
       path.logFound = false;
       // Write data on the deepest existing folder counts, as it does on the log's own folder.
       path.objects[kLogFolder].accessList->push_back(Allow(kUsersSid, kWriteData));
     },
     Grant(kLogFolder, kUsersSid, kWriteData)},
    {"a missing folder below one users may add to",
     [](LogPathSecurity& path) {
       // resize(2) keeps the root and C:\Apps; as the deepest existing folder, C:\Apps now counts
       // adding a subfolder, which gives no fault above a present log.
       path.objects.resize(2);
       path.logFound = false;
       path.objects[kAbove].accessList->push_back(Allow(kUsersSid, kAppendData));
     },
     Grant(kAbove, kUsersSid, kAppendData)},
    {"a path that does not start at a root",
     [](LogPathSecurity& path) {
       // With checkable false and no objects, the fault names no object and no principal.
       path.checkable = false;
       path.objects.clear();
     },
     {TrustFault::kPathNotCheckable, "", "", 0}},
};

TEST(LogTrust, JudgesTheLogAndEveryFolderAboveIt) {
  // The trusted set is built once; each row starts from a fresh SoundPath, so no change carries
  // into the next row.
  const std::set<std::string> trusted = TrustedPrincipals(kProcessUserSid);
  for (const Case& c : kCases) {
    LogPathSecurity path = SoundPath();
    c.change(path);
    const LogTrust got = JudgeLogTrust(path, trusted);
    // Faults are compared as ints so gtest can print them, and the reason text is printed when a
    // row fails.
    EXPECT_EQ(static_cast<int>(c.expected.fault), static_cast<int>(got.fault)) << c.name << ": " << UntrustedReason(got);
    EXPECT_EQ(c.expected.object, got.object) << c.name;
    EXPECT_EQ(c.expected.principal, got.principal) << c.name;
    EXPECT_EQ(c.expected.rights, got.rights) << c.name;
  }
}

TEST(LogTrust, AnotherUsersProcessDoesNotTrustWhatTheFirstUserOwns) {
  LogPathSecurity path = SoundPath();
  // The same owner passes for its own user's principal set and gives kOwner for SYSTEM's set.
  path.objects[kLog].owner = kProcessUserSid;
  EXPECT_TRUE(JudgeLogTrust(path, TrustedPrincipals(kProcessUserSid)).trusted());
  EXPECT_EQ(TrustFault::kOwner, JudgeLogTrust(path, TrustedPrincipals(kLocalSystemSid)).fault);
}

TEST(LogTrust, OnlyAnElevatedRunChecksAndOnlyASilentOneRefuses) {
  // DecideOnLog takes elevated, the judgement, the /T switch and silent, in that order.
  LogTrust open;
  open.fault = TrustFault::kGrant;
  // A default LogTrust is trusted, as PlanTrustLine(LogTrust{}) below also shows.
  const LogTrust sound;
  // trust is a reference to open or sound, which live until the end of the test.
  struct DecisionCase {
    bool elevated;
    const LogTrust& trust;
    bool trustSwitch;
    bool silent;
    TrustStep expected;
  } cases[] = {
      {false, open, false, true, TrustStep::kGoOn},  // it can do no more than its user could anyway
      {true, sound, false, true, TrustStep::kGoOn},   {true, sound, false, false, TrustStep::kGoOn},
      {true, open, false, true, TrustStep::kRefuse},  {true, open, false, false, TrustStep::kAsk},
      {true, open, true, true, TrustStep::kGoOn},     {true, open, true, false, TrustStep::kGoOn},
  };
  // Not elevated: go on; trusted: go on; untrusted and elevated: refuse when silent, ask
  // otherwise; /T: go on either way.
  for (const DecisionCase& c : cases) {
    EXPECT_EQ(c.expected, DecideOnLog(c.elevated, c.trust, c.trustSwitch, c.silent))
        << "elevated " << c.elevated << ", trusted " << c.trust.trusted() << ", /T " << c.trustSwitch << ", silent "
        << c.silent;
  }
}

TEST(LogTrust, TheWordsNameTheObjectThePrincipalAndTheRights) {
  LogTrust folder;
  folder.fault = TrustFault::kGrant;
  folder.object = "C:\\Old App";
  folder.objectIsFolder = true;
  folder.principal = kAuthenticatedUsersSid;
  folder.principalName = "NT AUTHORITY\\Authenticated Users";
  // Rights are worded by object kind: on a folder, write data is "add a file" and append data "add
  // a subfolder", and they are listed in a fixed order.
  folder.rights = kWriteData | kAppendData | kDeleteChild | kDelete;
  EXPECT_EQ("C:\\Old App can be changed by NT AUTHORITY\\Authenticated Users (add a file, add a subfolder, delete what it "
            "holds, delete)",
            UntrustedReason(folder));

  LogTrust log = folder;
  log.object = "C:\\Old App\\INSTALL.LOG";
  log.objectIsFolder = false;
  log.principalName.clear();  // no name known: the SID
  // On a file the same bits read "write data" and "append data", and the principal falls back to
  // the SID S-1-5-11.
  log.rights = kWriteData | kAppendData | kWriteDac | kWriteOwner;
  EXPECT_EQ("C:\\Old App\\INSTALL.LOG can be changed by S-1-5-11 (write data, append data, change permissions, take "
            "ownership)",
            UntrustedReason(log));

  // The question opens with a fixed sentence naming the log, carries the reason text and ends by
  // asking whether to go on.
  const std::string question = UntrustedLogQuestion("C:\\Old App\\INSTALL.LOG", folder);
  EXPECT_EQ(0u, question.find("The installation log C:\\Old App\\INSTALL.LOG may be changed by users who are not "
                              "administrators"))
      << question;
  EXPECT_NE(std::string::npos, question.find(UntrustedReason(folder))) << question;
  EXPECT_NE(std::string::npos, question.find("Do you want to go on with this log?")) << question;

  // The plan line states the trust for a trusted result, and for an untrusted one it starts with
  // the untrusted wording followed by the reason.
  EXPECT_EQ("trust: an elevated run trusts this log: only administrators can change the log and the folders above it",
            PlanTrustLine(LogTrust{}));
  EXPECT_EQ(0u, PlanTrustLine(folder).find("trust: an elevated run does not trust this log: " + UntrustedReason(folder)))
      << PlanTrustLine(folder);
}

}  // namespace
}  // namespace dellwyn
