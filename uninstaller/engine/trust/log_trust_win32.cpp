#include "engine/trust/log_trust_win32.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <optional>

#include "engine/files/core/directory_rules.h"
#include "engine/files/file_number_win32.h"
#include "engine/files/handle_walk_win32.h"
#include "engine/system/open_by_path_win32.h"
#include "engine/system/owned_handle_win32.h"
#include "engine/system/path_helpers_win32.h"
#include "engine/system/system_lead_bytes_win32.h"
#include "engine/system/system_text_win32.h"

namespace dellwyn {
namespace {

std::string SidText(PSID sid) {
  char* text = nullptr;
  if (!sid || !ConvertSidToStringSidA(sid, &text)) return std::string();
  std::string result = text;
  LocalFree(text);
  return result;
}

// The user of the process's token, as a SID text.
std::string TokenUserSid(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return std::string();
  std::string buffer(size, '\0');
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::string();
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

bool IsAdministrator() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  const bool checked = CheckTokenMembership(nullptr, administrators, &member) != FALSE;
  FreeSid(administrators);
  return checked && member;
}

AccessEntry EntryOf(const ACE_HEADER& header) {
  AccessEntry entry;
  entry.inheritOnly = (header.AceFlags & INHERIT_ONLY_ACE) != 0;
  // Allowing and denying entries (with or without a condition) share one layout: the mask, then
  // the SID. Object entries do not occur on files; any other kind is left to the judgement.
  switch (header.AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
      entry.kind = AccessEntryKind::kAllow;
      break;
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
      entry.kind = AccessEntryKind::kDeny;
      break;
    default:
      entry.kind = AccessEntryKind::kOther;
      return entry;
  }
  const auto& ace = reinterpret_cast<const ACCESS_ALLOWED_ACE&>(header);
  entry.rights = ace.Mask;
  entry.principal = SidText(const_cast<DWORD*>(&ace.SidStart));
  return entry;
}

std::vector<AccessEntry> EntriesOf(ACL* list) {
  std::vector<AccessEntry> entries;
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(list, i, &ace)) {
      entries.push_back(AccessEntry{AccessEntryKind::kOther, std::string(), 0, false});
      continue;
    }
    entries.push_back(EntryOf(*static_cast<ACE_HEADER*>(ace)));
  }
  return entries;
}

// Reads the owner and access list of the object open as `handle`.
void ReadSecurity(HANDLE handle, ObjectSecurity& object) {
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &list, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    object.readable = false;
    object.failure = LastFailureReason();
    return;
  }
  object.owner = SidText(owner);
  // No list at all (or a null one) lets everyone do everything.
  if (list) object.accessList = EntriesOf(list);
  LocalFree(descriptor);
}

// The object is not there, or no object can have its name (a component longer than the system
// allows): the log cannot be read through this path either.
bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_NETPATH ||
         error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE ||
         error == ERROR_BAD_PATHNAME;
}

// What the system says of the file or folder at `path`: none when it is missing and
// `mayBeMissing`. Opened without following a link; the security is read through that handle.
std::optional<ObjectSecurity> ReadObjectSecurity(const std::string& path, bool mayBeMissing) {
  ObjectSecurity object;
  object.path = path;
  // Without FILE_FLAG_OPEN_REPARSE_POINT a link would be followed and the object it leads to
  // judged in its place.
  const OwnedHandle handle = OpenToLookAt(object.path, READ_CONTROL | FILE_READ_ATTRIBUTES, AtALink::kOpenTheLink);
  if (!handle) {
    if (mayBeMissing && Missing(GetLastError())) return std::nullopt;
    object.readable = false;
    object.failure = LastFailureReason();
    return object;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle.get(), &information)) {
    object.readable = false;
    object.failure = LastFailureReason();
    return object;
  }
  object.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A user who could swap a link in between the open and the look at the path would need
  // rights on the folder above, which was judged first.
  object.link = ShownAsLink(information.dwFileAttributes, object.path) || !OpenedAsNamed(handle.get(), object.path);
  ReadSecurity(handle.get(), object);
  return object;
}

// The name people know a principal by ("BUILTIN\Users", "Everyone"), or its SID.
std::string PrincipalName(const std::string& sidText) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidA(sidText.c_str(), &sid)) return sidText;
  char name[256];
  char domain[256];
  DWORD nameSize = sizeof name;
  DWORD domainSize = sizeof domain;
  SID_NAME_USE use;
  std::string result = sidText;
  if (LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
    result = domain[0] != '\0' ? std::string(domain) + "\\" + name : std::string(name);
  }
  LocalFree(sid);
  return result;
}

// Paths of folders as a cache of their security knows them: the letters' case does not matter.
std::string CacheKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The judgement for this process, the principal named as people know it.
LogTrust JudgedForThisProcess(const LogPathSecurity& path) {
  LogTrust trust = JudgeLogTrust(path, TrustedPrincipals(ProcessUserSid()));
  if (!trust.principal.empty()) trust.principalName = PrincipalName(trust.principal);
  return trust;
}

}  // namespace

bool ProcessIsElevated() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  const OwnedHandle token(raw);
  const std::string user = TokenUserSid(token.get());
  if (user == kLocalSystemSid || user == kLocalServiceSid || user == kNetworkServiceSid) return true;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return elevation.TokenIsElevated != 0;
  }
  return IsAdministrator();
}

std::string ProcessUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::string();
  const OwnedHandle token(raw);
  return TokenUserSid(token.get());
}

LogPathSecurity ReadLogPathSecurity(const std::string& logPath, FolderSecurityCache* folders) {
  LogPathSecurity path;
  // In long form, so that the folder a user is told about carries the name the user knows.
  const std::string fullPath = NormalizedPath(FullPath(logPath), kLongForm);
  const std::optional<std::vector<std::string>> paths = PathsFromRoot(fullPath, SystemLeadBytes());
  if (!paths) {
    path.checkable = false;
    return path;
  }
  for (std::size_t i = 0; i < paths->size(); ++i) {
    // A folder on the way is read once for all the objects judged through one cache.
    const bool folderOnTheWay = folders && i + 1 < paths->size();
    const std::string key = folderOnTheWay ? CacheKey((*paths)[i]) : std::string();
    const auto cached = folderOnTheWay ? folders->find(key) : FolderSecurityCache::iterator();
    std::optional<ObjectSecurity> object;
    if (folderOnTheWay && cached != folders->end()) {
      object = cached->second;
    } else {
      object = ReadObjectSecurity((*paths)[i], i > 0);
      if (object && folderOnTheWay && object->readable) (*folders)[key] = *object;
    }
    if (!object) {
      path.logFound = false;
      return path;
    }
    path.objects.push_back(*object);
    if (object->link || !object->readable) return path;
  }
  return path;
}

LogTrust JudgeLogFile(const std::string& logPath, FolderSecurityCache* folders) {
  return JudgedForThisProcess(ReadLogPathSecurity(logPath, folders));
}

LogTrust JudgeFileAlone(const std::string& path) {
  LogPathSecurity alone;
  // A record that vanished since it was seen is judged unreadable: it is not obeyed.
  alone.objects.push_back(*ReadObjectSecurity(path, false));
  return JudgedForThisProcess(alone);
}

}  // namespace dellwyn
