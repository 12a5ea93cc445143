// The security descriptor of what an elevated run makes for itself (its progress record, the
// folder it stages files in): only the principals the run trusts may change it, and nothing is
// inherited from the folder it is made in, whose entries a user may have widened.
#pragma once

#include <windows.h>

namespace dellwyn {

// Full control for SYSTEM, Administrators and the user of this process; read (and, on a folder,
// listing) for Users. Protected: no entry of the parent is inherited. On systems without access
// lists (the 9x family), or when it cannot be built, `get()` is null and what is made gets the
// system's default.
class PrivateDescriptor {
 public:
  PrivateDescriptor();
  ~PrivateDescriptor();
  PrivateDescriptor(const PrivateDescriptor&) = delete;
  PrivateDescriptor& operator=(const PrivateDescriptor&) = delete;

  PSECURITY_DESCRIPTOR get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Gives the object open as `handle` (with WRITE_DAC) the private descriptor's access list, in
// place of what it inherited. False when that fails.
bool MakePrivate(HANDLE handle);

}  // namespace dellwyn
