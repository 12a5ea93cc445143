// Opens a folder to users the way an administrator (or an installer that made it directly under
// C:\) does: through the folder's access list, set with the Win32 API.
#pragma once

#include <windows.h>
#include <aclapi.h>

#include <string>

namespace dellwyn::testing {

// Adds an entry that lets Everyone modify `folder` and what it holds (add files and folders,
// write, delete). Under Wine the access list is not stored: it becomes the folder's Unix mode
// bits, here 0777, which Wine reports back as Everyone with these rights and more. True when set.
inline bool OpenToEveryone(const std::string& folder) {
  PACL current = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &current,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  EXPLICIT_ACCESS_A access{};
  access.grfAccessPermissions = 0x1301bf;  // Modify
  access.grfAccessMode = GRANT_ACCESS;
  access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<LPSTR>(everyone);
  PACL opened = nullptr;
  bool done = SetEntriesInAclA(1, &access, current, &opened) == ERROR_SUCCESS;
  done = done && SetNamedSecurityInfoA(const_cast<char*>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, opened, nullptr) == ERROR_SUCCESS;
  if (opened) LocalFree(opened);
  FreeSid(everyone);
  LocalFree(descriptor);
  return done;
}

}  // namespace dellwyn::testing
