// Everything the removal and the repair ask a person. The wizard asks with its dialogs; a
// preview answers as nobody would; tests answer from a script.
#pragma once

#include <optional>
#include <string>

namespace dellwyn {

// The answers a person can give to the shared-file question. Closing the question in any
// other way answers kKeep.
enum class SharedFileAnswer { kRemove, kKeep, kRemoveAll, kKeepAll };

// The answers to the question about the database engine's running server. Nobody answers in
// a silent run: the engine is then left installed, in use as it is, and the removal goes on.
enum class ServerAnswer { kAbort, kRetry, kIgnore, kLeaveInstalled };

class Questions {
 public:
  virtual ~Questions() = default;

  // The text of message `number`, translated where the settings file says so: what the
  // questions are composed of.
  virtual std::string MessageText(int number) = 0;
  // Shows the composed shared-file question (during a repair, the newer-file question) and
  // waits for the answer.
  virtual SharedFileAnswer AskSharedFileQuestion(const std::string& question) = 0;
  // The database engine's local server runs and must be stopped before the engine can be
  // removed.
  virtual ServerAnswer AskToStopServer() = 0;
  // Asks for the installation program's path, showing `signature` and offering `path`; the
  // edited path, or nothing when the person cancels.
  virtual std::optional<std::string> AskInstallationPath(const std::string& signature, const std::string& path) = 0;
};

}  // namespace dellwyn
