// What this test program itself reads from and hands to the serial driver: every
// GetCommState and SetCommState call of the program, with its handle and DCB, recorded on the
// way through to the system, which answers as always. So a test sees the line state a port
// object set on its real handle, not only what the driver reports back afterwards (under Wine
// on a pty GetCommState reports RTS and DTR "on" whatever was set).
//
// Works by pointing this program's imports of the two functions at recorders for the
// recorder's lifetime. One recorder at a time, on one thread of the test.
#pragma once

#include <windows.h>

#include <vector>

namespace testing_support {

struct CommStateCall {
  enum Kind { Get, Set } kind;
  HANDLE port;
  DCB line;  // what the system reported (Get), or what was handed to it (Set)
  bool succeeded;
  DWORD error;  // GetLastError when it failed
};

class CommStateRecorder {
 public:
  // Throws when this program does not import the functions from kernel32.
  CommStateRecorder();
  ~CommStateRecorder();
  CommStateRecorder(const CommStateRecorder&) = delete;
  CommStateRecorder& operator=(const CommStateRecorder&) = delete;

  // The calls on `port` so far, in order.
  std::vector<CommStateCall> CallsOn(HANDLE port) const;

 private:
  static BOOL WINAPI RecordingGet(HANDLE port, LPDCB line);
  static BOOL WINAPI RecordingSet(HANDLE port, LPDCB line);

  void** getSlot_;
  void** setSlot_;
  void* realGet_;
  void* realSet_;
  std::vector<CommStateCall> calls_;
};

}  // namespace testing_support
