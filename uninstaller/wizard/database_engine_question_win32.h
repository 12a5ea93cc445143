// The question about the database engine's running server, as a message box over the
// progress page.
#pragma once

#include "database_engine.h"

namespace dellwyn {

class MessageBoxDatabaseEngineQuestion : public DatabaseEngineQuestion {
 public:
  // Message kStopInterbaseText with the caption kUninstallCaption and the buttons Abort,
  // Retry and Ignore, owned by the wizard.
  ServerAnswer AskToStopServer() override;
};

}  // namespace dellwyn
