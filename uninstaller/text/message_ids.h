// The numbers of the uninstaller's messages by name (kUninstallCaption is 25), made from the
// message table so that code never spells a message number itself.
#pragma once

namespace dellwyn {

#define MESSAGE(number, name, text) constexpr int name = number;
#include "text/message_table.inc"
#undef MESSAGE

}  // namespace dellwyn
