// One operation of a window on the sign's port: the port the COM-port settings name at that
// moment, opened at the start and closed when the operation ends, however it ends, and
// "Open Com Error" told when the port could not be opened or failed on the way.
#pragma once

#include <windows.h>

#include "serial_port_win32.h"

class TSetCom;

// How a window tells "Open Com Error": the main window with its error dialog and single Yes
// button, the sign-ID window with a plain message box and OK.
enum class ComErrorBox { ErrorDialog, PlainBox };

class SignPortOperation {
 public:
  // Opens the port numbered in `settings` (COM1 without them); when it cannot be opened the
  // error is told at once and Opened() is false. `owner` owns a plain box.
  SignPortOperation(const TSetCom* settings, ComErrorBox box, HWND owner = nullptr);
  SignPortOperation(const SignPortOperation&) = delete;
  SignPortOperation& operator=(const SignPortOperation&) = delete;

  bool Opened() const { return port_.IsOpen(); }
  signlink::SerialPort& Port() { return port_; }

  // Closes the port, then tells the error when a write or read of the operation failed: a
  // command cut short is told as a port that could not be opened. True when the port served
  // the whole operation.
  bool Finish();

 private:
  void TellError() const;

  signlink::SerialPort port_;
  ComErrorBox box_;
  HWND owner_;
};
