#include "database_engine_question_win32.h"

#include <windows.h>

#include "message_ids.h"
#include "messages_win32.h"
#include "run_state.h"
#include "windows_win32.h"

namespace dellwyn {

ServerAnswer MessageBoxDatabaseEngineQuestion::AskToStopServer() {
  // A silent run asks nobody; an engine in use is better left than broken under its users.
  if (Run().SilentMode) return ServerAnswer::kLeaveInstalled;
  const std::string text = MessageText(kStopInterbaseText);
  const std::string caption = MessageText(kUninstallCaption);
  switch (MessageBoxA(Windows().wizard, text.c_str(), caption.c_str(), MB_ABORTRETRYIGNORE)) {
    case IDABORT:
      return ServerAnswer::kAbort;
    case IDRETRY:
      return ServerAnswer::kRetry;
    case IDIGNORE:
      return ServerAnswer::kIgnore;
    default:
      // A box that could not be shown asks nobody: asking again would never end, and
      // ending the whole removal for it would be worse than going on.
      return ServerAnswer::kIgnore;
  }
}

}  // namespace dellwyn
