// The sign controller's windows, created once for the whole test program as the program
// entry creates them, and a few helpers to drive them like a user.
#pragma once

#include <windows.h>

#include <vector>

#include "About.h"
#include "Unit1.h"
#include "Ueuropenunit.h"
#include "Usetcom.h"
#include "Usetid.h"
#include "korvel_app.h"

namespace testing_support {

// Creates the windows on first use and shows the main window.
TForm1& MainWindow();
// All the windows, created as MainWindow does.
const KorvelWindows& Windows();

// Lets the windows handle what is queued for them, for about `milliseconds`.
void PumpFor(int milliseconds);

// Posts a key to a control as the keyboard would deliver it, with Ctrl held or not, and
// lets the windows handle it.
void PressKey(HWND control, WORD virtualKey, bool ctrl = false);
void TypeText(HWND control, const std::string& text);

// Types keys through the system's keyboard input, as a person does, so they reach the
// program's own message loop with the real key state: the keys go down in order and come up
// in reverse, so {VK_SHIFT, VK_TAB} is Shift+Tab. Returns once the loop has handled them;
// false when they were not all taken or not handled within a generous bound.
bool PressKeysAsUser(const std::vector<WORD>& keys);

}  // namespace testing_support
