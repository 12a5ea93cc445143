// The shared-file question asked over the progress page.
#pragma once

#include "shared_files.h"

namespace dellwyn {

// Answers the engine's shared-file question with the dialog, owned by the wizard. While the
// removal runs, the page's animation stands still as long as the question is open.
class WizardSharedFileQuestion : public SharedFileQuestion {
 public:
  std::string MessageText(int number) override;
  SharedFileAnswer AskSharedFileQuestion(const std::string& question) override;
};

}  // namespace dellwyn
