// The line state the sign port sets, decided from what the port reported: no device needed.
#include "line_state_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace signlink {
namespace {

// Builds a DCB as a freshly opened port might report it: 9600 baud, 8 bits, binary, RTS and DTR
// on. Each test starts from it and changes only the fields it checks.
DCB FreshPort() {
  DCB line;
  ZeroMemory(&line, sizeof line);
  // DCBlength is set after zeroing because the Win32 comm calls expect the structure's size there.
  // The last test checks that SignLineState hands it back unchanged.
  line.DCBlength = sizeof line;
  line.BaudRate = 9600;
  line.ByteSize = 8;
  line.fBinary = TRUE;
  line.fRtsControl = RTS_CONTROL_ENABLE;
  line.fDtrControl = DTR_CONTROL_ENABLE;
  return line;
}

// Crosses every RTS case with every DTR case, 4 by 4, so each of the 16 calls shows that one
// line's result does not depend on the other's. Handshake on either line becomes plain enable, and
// so does the undefined DTR value 3. RTS toggle is kept.
TEST(SignLineStateTest, RtsAndDtrStayAsThePortHadThemExceptHandshake) {
  const struct {
    const char* name;
    DWORD reported;
    DWORD set;
  } rtsCases[] = {
      {"RTS disable", RTS_CONTROL_DISABLE, RTS_CONTROL_DISABLE},
      {"RTS enable", RTS_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
      {"RTS toggle", RTS_CONTROL_TOGGLE, RTS_CONTROL_TOGGLE},  // an RS-485 adapter's direction switch
      {"RTS handshake", RTS_CONTROL_HANDSHAKE, RTS_CONTROL_ENABLE},
  };
  const struct {
    const char* name;
    DWORD reported;
    DWORD set;
  } dtrCases[] = {
      {"DTR disable", DTR_CONTROL_DISABLE, DTR_CONTROL_DISABLE},
      {"DTR enable", DTR_CONTROL_ENABLE, DTR_CONTROL_ENABLE},
      {"DTR handshake", DTR_CONTROL_HANDSHAKE, DTR_CONTROL_ENABLE},
      {"DTR 3 (not defined)", 3, DTR_CONTROL_ENABLE},
  };
  for (const auto& rts : rtsCases) {
    for (const auto& dtr : dtrCases) {
      DCB reported = FreshPort();
      reported.fRtsControl = rts.reported;
      reported.fDtrControl = dtr.reported;
      const DCB set = SignLineState(reported, 9600);
      // Names both cases so a failure shows which of the 16 pairs broke.
      const std::string what = std::string(rts.name) + ", " + dtr.name;
      EXPECT_EQ(set.fRtsControl, rts.set) << what;
      EXPECT_EQ(set.fDtrControl, dtr.set) << what;
    }
  }
}

// Whatever another program left on the port, the sign's line is 8N1 at the asked rate without
// flow control, and a line error does not stop every later write.
TEST(SignLineStateTest, FramingAndFlowControlAreTheSignsWhateverWasLeft) {
  // Moves every framing and flow field away from the sign's 8N1 without flow control, so a value
  // the function forgot to reset would show.
  DCB everythingSet = FreshPort();
  everythingSet.BaudRate = 2400;
  everythingSet.ByteSize = 7;
  everythingSet.Parity = EVENPARITY;
  everythingSet.StopBits = TWOSTOPBITS;
  everythingSet.fBinary = FALSE;
  everythingSet.fParity = TRUE;
  everythingSet.fOutxCtsFlow = TRUE;
  everythingSet.fOutxDsrFlow = TRUE;
  everythingSet.fDsrSensitivity = TRUE;
  everythingSet.fOutX = TRUE;
  everythingSet.fInX = TRUE;
  everythingSet.fAbortOnError = TRUE;
  // All zero but its length: even a port that reports no framing at all must come out as 8N1 at
  // the asked rate.
  DCB zeroed;
  ZeroMemory(&zeroed, sizeof zeroed);
  zeroed.DCBlength = sizeof zeroed;

  const struct {
    const char* what;
    DCB reported;
    DWORD baudRate;
  } cases[] = {
      {"a fresh port", FreshPort(), 9600},
      {"a port left with 2400 7E2 and every flow control", everythingSet, 9600},
      {"a port that reports nothing set", zeroed, 9600},
      {"another rate asked", FreshPort(), 19200},
  };
  // The last case asks for 19200 from a port reporting 9600, so the rate must come from the
  // argument and not from the report.
  for (const auto& c : cases) {
    const DCB set = SignLineState(c.reported, c.baudRate);
    EXPECT_EQ(set.BaudRate, c.baudRate) << c.what;
    EXPECT_EQ(set.ByteSize, 8) << c.what;
    EXPECT_EQ(set.Parity, NOPARITY) << c.what;
    EXPECT_EQ(set.StopBits, ONESTOPBIT) << c.what;
    EXPECT_TRUE(set.fBinary) << c.what;
    EXPECT_FALSE(set.fParity) << c.what;
    EXPECT_FALSE(set.fOutxCtsFlow) << c.what << ": no waiting for CTS";
    EXPECT_FALSE(set.fOutxDsrFlow) << c.what << ": no waiting for DSR";
    EXPECT_FALSE(set.fDsrSensitivity) << c.what;
    EXPECT_FALSE(set.fOutX) << c.what << ": no stop at an XOFF from the line";
    EXPECT_FALSE(set.fInX) << c.what;
    EXPECT_FALSE(set.fAbortOnError) << c.what;
  }
}

// What the sign's line does not concern is the driver's or the other program's business.
TEST(SignLineStateTest, WhatTheSignsLineDoesNotConcernStaysAsReported) {
  // Each field the sign's line does not use gets a value that is not zero. A function that rebuilt
  // the DCB from scratch instead of copying the report would fail here.
  DCB reported = FreshPort();
  reported.fTXContinueOnXoff = TRUE;
  reported.fErrorChar = TRUE;
  reported.fNull = TRUE;
  reported.XonLim = 2048;
  reported.XoffLim = 512;
  reported.XonChar = 0x11;
  reported.XoffChar = 0x13;
  reported.ErrorChar = '?';
  reported.EofChar = 0x1A;
  reported.EvtChar = '\n';

  const DCB set = SignLineState(reported, 9600);
  EXPECT_EQ(set.DCBlength, reported.DCBlength);
  EXPECT_TRUE(set.fTXContinueOnXoff);
  EXPECT_TRUE(set.fErrorChar);
  EXPECT_TRUE(set.fNull);
  EXPECT_EQ(set.XonLim, 2048);
  EXPECT_EQ(set.XoffLim, 512);
  EXPECT_EQ(set.XonChar, 0x11);
  EXPECT_EQ(set.XoffChar, 0x13);
  EXPECT_EQ(set.ErrorChar, '?');
  EXPECT_EQ(set.EofChar, 0x1A);
  EXPECT_EQ(set.EvtChar, '\n');
}

}  // namespace
}  // namespace signlink
