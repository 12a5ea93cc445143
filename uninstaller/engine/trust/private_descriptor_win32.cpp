#include "engine/trust/private_descriptor_win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "engine/trust/log_trust_win32.h"

namespace dellwyn {
namespace {

// Entries inherit to what a folder holds (OICI); on a file the flags do nothing. "FA" is full
// control, 0x1200a9 reading, listing and running.
std::string DescriptorText() {
  std::string text = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
  const std::string user = ProcessUserSid();
  if (!user.empty()) text += "(A;OICI;FA;;;" + user + ")";
  text += "(A;OICI;0x1200a9;;;BU)";
  return text;
}

}  // namespace

PrivateDescriptor::PrivateDescriptor() {
  if (GetVersion() & 0x80000000u) return;  // the 9x family keeps no access lists
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(DescriptorText().c_str(), SDDL_REVISION_1, &descriptor_,
                                                            nullptr)) {
    descriptor_ = nullptr;
  }
}

PrivateDescriptor::~PrivateDescriptor() {
  if (descriptor_) LocalFree(descriptor_);
}

bool MakePrivate(HANDLE handle) {
  const PrivateDescriptor descriptor;
  if (!descriptor.get()) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor.get(), &present, &list, &defaulted) || !present) return false;
  return SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                         nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
}

}  // namespace dellwyn
