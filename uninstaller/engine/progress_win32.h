// Progress on the wizard's progress page, waits that keep the windows alive, and programs
// run to their end.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace dellwyn {

// Whether the path line of a progress line is shortened to the width of its control.
enum ProgressLineFit { kWholeLine, kFitPathLine };

// Puts a progress line ("\r\n\r\n" and the text) on the progress page when one is given and
// has the bar redrawn, then lets waiting messages run. Lines come faster than anyone reads
// them: the page is redrawn at most every 30 ms, always with the latest line; the first line
// always shows, and FlushProgressText shows the last. With kFitPathLine the path line is
// shortened (FitPathText) when it is drawn, so the lines never drawn cost no measuring.
void ShowProgressText(const std::optional<std::string>& text, ProgressLineFit fit = kWholeLine);

// Shows the latest progress line and the bar now. Everything that keeps this thread from
// painting for a while (a program run, a service stop, a component's registration, a
// conversation with the program manager, a wait) calls it first, so that the page names what
// is being waited for and not a line from before.
void FlushProgressText();

// With 0, dispatches the messages that are waiting and returns. With a time, shows the
// latest progress line, then dispatches messages until the background window's timer has fired after that many milliseconds,
// sleeping while there are none.
void PumpMessages(unsigned milliseconds);

// Shortens the path line of `text` to the width of `control` in the control's own font.
void FitPathText(HWND control, std::string& text);

// Starts a program by its whole command line (inheriting the current directory) and, when
// asked, waits without limit for it to end (showing the latest progress line first), without
// dispatching messages. False when it could not be started.
bool StartProgram(std::string commandLine, bool waitForEnd);

// Starts the file `program` (a full path; it is the application started, never found by a
// search) with the command line "\"program\" arguments", in the program's own folder, and
// waits for it to end without dispatching messages, the latest progress line shown. A program that cannot be started is
// passed over.
void RunAndWait(const std::string& program, const std::string& arguments);

}  // namespace dellwyn
