// A kernel handle of the system (a file, a folder, a process, a thread, a token, a mutex, an
// event) that is closed when the object goes. The one owner of such handles in the
// uninstaller: registry keys, searches and service handles are closed by other calls and have
// owners of their own.
#pragma once

#include <windows.h>

namespace dellwyn {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  // Takes `handle` over, whatever call gave it: some calls fail with a null handle (a mutex, a
  // token), the calls that open files with INVALID_HANDLE_VALUE; both mean "none" here.
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { Close(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  // Closes the handle now. True when there was none, or it closed without an error: a file
  // written through it is whole on the disk only then.
  bool Close() {
    const bool closed = !*this || CloseHandle(handle_) != FALSE;
    handle_ = nullptr;
    return closed;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace dellwyn
