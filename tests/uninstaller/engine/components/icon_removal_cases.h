// The program manager that both icon tests play, and the cases they put to it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "log/core/install_log.h"

namespace dellwyn {

// Four groups as a program manager describes them (texts without the terminating zero): the
// application's item stands in two of them, and the startup group and a tools group hold one
// item each. The list names a fifth group that gives no text.
inline std::map<std::string, std::string> ProgramManagerTexts() {
  // Keys are the items a request names: "GROUPS" answers with the list of group names, one per CR
  // LF line, and each group answers with a first line holding its quoted name, then one line per
  // item with the item's quoted name and quoted command line. "No Such Group" is listed but has no
  // key here, so a request for it gets no text. "Demo App" carries the same command line in
  // Accessories and in Demo, so a removal by command line reaches both.
  return {
      {"GROUPS", "Accessories\r\nDemo\r\nStartUp\r\nTools\r\nNo Such Group\r\n"},
      {"Accessories",
       "\"Accessories\",C:\\WINDOWS\\ACCESSOR.GRP,7,0\r\n"
       "\"Notepad\",\"NOTEPAD.EXE\",,NOTEPAD.EXE,0,0,0\r\n"
       "\"Demo App\",\"C:\\APP\\DEMO.EXE\",,C:\\APP\\DEMO.EXE,0,0,0\r\n"},
      {"Demo",
       "\"Demo\",C:\\WINDOWS\\DEMO.GRP,2,0\r\n"
       "\"Demo App\",\"C:\\APP\\DEMO.EXE\",,C:\\APP\\DEMO.EXE,0,0,0\r\n"
       "\"Read Me\",\"NOTEPAD.EXE C:\\APP\\README.TXT\",,NOTEPAD.EXE,0,0,0\r\n"},
      {"StartUp",
       "\"StartUp\",C:\\WINDOWS\\STARTUP.GRP,1,0\r\n"
       "\"Demo Agent\",\"C:\\APP\\AGENT.EXE\",,C:\\APP\\AGENT.EXE,0,0,0\r\n"},
      {"Tools",
       "\"Tools\",C:\\WINDOWS\\TOOLS.GRP,1,0\r\n"
       "\"Demo Setup\",\"C:\\APP\\SETUP.EXE /C\",,C:\\APP\\SETUP.EXE,0,0,0\r\n"},
  };
}

// The two trailing fields are held fixed, so the cases differ only in group, name and command
// line.
inline IconItem Icon(const std::string& group, const std::string& name, const std::string& command) {
  return IconItem{group, name, command, true, 1};
}

struct IconRemovalCase {
  // Streamed with each failing comparison to tell the cases apart.
  const char* what;
  std::vector<IconItem> icons;          // removed in order, in one conversation
  std::vector<std::string> commands;    // what the program manager receives
};

// Taken together, the cases show how an icon is matched. Its command line matches an item in any
// group, letter case aside. Failing that, its group and name match together, also letter case
// aside. A name alone matches nothing. An item already deleted matches no second record.
inline std::vector<IconRemovalCase> IconRemovalCases() {
  // Each deletion is sent as ShowGroup with 2, then with 1, then DeleteItem, using the group and
  // item names as the program manager spells them, so "TOOLS" is sent as "Tools". DeleteGroup
  // follows only when no item is left in that group, and never for StartUp, even when it is given
  // as "startup".
  return {
      {"a command line in two groups is deleted from both",
       {Icon("Demo", "Demo App", "C:\\APP\\DEMO.EXE")},
       {"[ShowGroup(\"Accessories\",2)]", "[ShowGroup(\"Accessories\",1)]", "[DeleteItem(\"Demo App\")]",
        "[ShowGroup(\"Demo\",2)]", "[ShowGroup(\"Demo\",1)]", "[DeleteItem(\"Demo App\")]"}},
      {"the startup group stays when its last item goes",
       {Icon("startup", "Demo Agent", "C:\\APP\\AGENT.EXE")},
       {"[ShowGroup(\"StartUp\",2)]", "[ShowGroup(\"StartUp\",1)]", "[DeleteItem(\"Demo Agent\")]"}},
      {"an ordinary group goes with its last item",
       {Icon("Tools", "Demo Setup", "C:\\APP\\SETUP.EXE /C")},
       {"[ShowGroup(\"Tools\",2)]", "[ShowGroup(\"Tools\",1)]", "[DeleteItem(\"Demo Setup\")]", "[DeleteGroup(\"Tools\")]"}},
      {"a second record for a deleted item sends nothing",
       {Icon("Tools", "Demo Setup", "C:\\APP\\SETUP.EXE /C"), Icon("TOOLS", "demo setup", "C:\\APP\\SETUP.EXE /C")},
       {"[ShowGroup(\"Tools\",2)]", "[ShowGroup(\"Tools\",1)]", "[DeleteItem(\"Demo Setup\")]", "[DeleteGroup(\"Tools\")]"}},
      {"the last of two items takes the group along",
       {Icon("Demo", "Demo App", "C:\\APP\\DEMO.EXE"), Icon("Demo", "Read Me", "NOTEPAD.EXE C:\\APP\\README.TXT")},
       {"[ShowGroup(\"Accessories\",2)]", "[ShowGroup(\"Accessories\",1)]", "[DeleteItem(\"Demo App\")]",
        "[ShowGroup(\"Demo\",2)]", "[ShowGroup(\"Demo\",1)]", "[DeleteItem(\"Demo App\")]", "[ShowGroup(\"Demo\",2)]",
        "[ShowGroup(\"Demo\",1)]", "[DeleteItem(\"Read Me\")]", "[DeleteGroup(\"Demo\")]"}},
      {"group and name match when the command line changed, letter case aside",
       {Icon("DEMO", "read me", "C:\\APP\\VIEWER.EXE")},
       {"[ShowGroup(\"Demo\",2)]", "[ShowGroup(\"Demo\",1)]", "[DeleteItem(\"Read Me\")]"}},
      {"the command line matches letter case aside",
       {Icon("Elsewhere", "Another Name", "c:\\app\\agent.exe")},
       {"[ShowGroup(\"StartUp\",2)]", "[ShowGroup(\"StartUp\",1)]", "[DeleteItem(\"Demo Agent\")]"}},
      {"a name in another group with another command line is not the icon's",
       {Icon("Demo", "Notepad", "C:\\APP\\NOTES.EXE")},
       {}},
      {"a name in the icon's group alone is not enough", {Icon("Demo", "Demo Agent", "C:\\APP\\OTHER.EXE")}, {}},
      {"an icon the program manager does not hold sends nothing", {Icon("Games", "Solitaire", "SOL.EXE")}, {}},
  };
}

}  // namespace dellwyn
