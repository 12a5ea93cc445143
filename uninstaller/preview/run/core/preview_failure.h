// Why the latest change of a preview would fail. All the preview machines of one preview
// share one of these: a changing call predicted to fail leaves its reason here, one predicted
// to succeed clears it, so whoever wraps a machine can read the reason right after a change
// comes back false.
#pragma once

#include <string>

namespace dellwyn {

struct PreviewFailure {
  // Empty when the latest change would succeed.
  std::string reason;

  // Both return what the changing call returns, so a prediction reads `return Fail(...)`.
  bool Fail(const char* why) {
    reason = why;
    return false;
  }
  bool Succeed() {
    reason.clear();
    return true;
  }
};

// The reasons the preview machines give.
constexpr char kReasonInUse[] = "the file is in use by another program";
constexpr char kReasonDirectoryInUse[] = "the directory is in use by another program";
constexpr char kReasonAccessDenied[] = "access is denied";
constexpr char kReasonReadOnly[] = "the file is read-only";
constexpr char kReasonNotEmpty[] = "the directory is not empty";
constexpr char kReasonNoSuchFile[] = "no such file";
constexpr char kReasonNoSuchDirectory[] = "no such directory";
constexpr char kReasonNotADirectory[] = "not a directory";
constexpr char kReasonIsADirectory[] = "it is a directory, not a file";
constexpr char kReasonLinkOnTheWay[] = "a folder on its way is a link";
constexpr char kReasonFileExists[] = "a file of that name exists";
constexpr char kReasonNoNextStart[] = "changes at the next start of Windows are not allowed to this user";
constexpr char kReasonNoSuchKey[] = "no such key";
constexpr char kReasonNoSuchValue[] = "no such value";
constexpr char kReasonNoSuchRoot[] = "no such registry root";
constexpr char kReasonHasSubKeys[] = "the key has sub-keys";
constexpr char kReasonNoServiceManager[] = "the service control manager cannot be reached";
constexpr char kReasonNoSuchService[] = "the service cannot be opened";
constexpr char kReasonNoLibrary[] = "the library cannot be opened";
constexpr char kReasonNoListName[] = "no free name for a list file";

}  // namespace dellwyn
