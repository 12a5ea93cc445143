// Removing the program-manager items an installation added, and the groups they leave
// empty, over a DDE conversation with the program manager.
#pragma once

#include <string>
#include <vector>

#include "engine/components/core/dde_client.h"
#include "log/core/install_log.h"

namespace dellwyn {

// The texts of the program manager's groups, fetched once and then only marked (see
// program_group_text.h). Groups that gave no text take no place.
using GroupContents = std::vector<std::string>;

// The most groups held. Further groups are passed over: their items stay.
constexpr std::size_t kMostGroups = 127;

// Starts the DDE client, opens the conversation with the program manager and fetches the
// text of every group into `groups`. Stops quietly wherever nothing answers; the driver
// ends the conversation and releases the client after the last icon.
void OpenProgramManager(DdeClient& dde, GroupContents& groups);

// Deletes every item of every fetched group whose command line is the icon's, or whose
// group and name are the icon's (letter case aside), and each group left empty (but the
// startup group). Items already deleted are not deleted again.
void RemoveIcon(DdeClient& dde, GroupContents& groups, const IconItem& icon);

// Sends a command to the program manager when the conversation is open; a command refused
// or not answered in time is passed over.
void SendProgmanCommand(DdeClient& dde, const std::string& command);

}  // namespace dellwyn
