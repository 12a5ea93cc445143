// Removing program-manager items over real DDE under Wine, against a program manager of the
// tests' own that records the commands it receives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/components/dde_client_win32.h"
#include "icon_removal_cases.h"
#include "engine/components/core/program_group_text.h"
#include "engine/components/core/program_groups.h"
#include "test_program_manager_win32.h"

namespace dellwyn {
namespace {

using Lines = std::vector<std::string>;

// Each answer as a program manager sends it: the text with its terminating zero.
std::map<std::string, std::string> Answers(const std::map<std::string, std::string>& texts) {
  std::map<std::string, std::string> answers;
  for (const auto& [item, text] : texts) answers[item] = text + '\0';
  return answers;
}

// Removes the icons as the uninstall does: open, remove each, disconnect and release.
void RemoveIcons(const std::vector<IconItem>& icons) {
  NoProgressView quiet;
  Win32DdeClient dde(quiet);
  GroupContents groups;
  OpenProgramManager(dde, groups);
  for (const IconItem& icon : icons) RemoveIcon(dde, groups, icon);
  dde.Disconnect();
  dde.Uninitialize();
}

TEST(ProgramGroupsWin32, TheProgramManagerReceivesTheCommandsOfEachCase) {
  for (const IconRemovalCase& c : IconRemovalCases()) {
    const TestProgramManager programManager(Answers(ProgramManagerTexts()));
    ASSERT_TRUE(programManager.Serving());
    RemoveIcons(c.icons);
    // Our program manager, not Wine's, answered: it was asked for the list and every group.
    EXPECT_EQ(programManager.Requests(), (Lines{"GROUPS", "Accessories", "Demo", "StartUp", "Tools", "No Such Group"}))
        << c.what;
    EXPECT_EQ(programManager.Commands(), c.commands) << c.what;
  }
}

// A reply of more than 16 KB without its terminating zero: what lies beyond 16 KB is not seen.
TEST(ProgramGroupsWin32, ALongReplyIsTakenUpTo16Kilobytes) {
  std::map<std::string, std::string> answers = Answers(ProgramManagerTexts());
  std::string tools = "\"Tools\",X\r\n\"Early\",\"EARLY.EXE\"\r\n";
  while (tools.size() < 16384 - 10) tools += "\"Filler\",\"FILLER.EXE\"\r\n";
  tools.resize(16384 - 10, 'x');
  tools += "\r\n\"Cut\",\"CUT.EXE\"\r\n\"Beyond\",\"BEYOND.EXE\"\r\n";
  answers["Tools"] = tools;  // no terminating zero
  const TestProgramManager programManager(answers);
  ASSERT_TRUE(programManager.Serving());
  RemoveIcons({Icon("Tools", "Beyond", "BEYOND.EXE"), Icon("Tools", "Cut", "CUT.EXE"),
               Icon("Tools", "Early", "EARLY.EXE")});
  EXPECT_EQ(programManager.Commands(), (Lines{"[ShowGroup(\"Tools\",2)]", "[ShowGroup(\"Tools\",1)]", "[DeleteItem(\"Early\")]"}));
}

// The client itself: what it gives back for a request, and that without a conversation it
// sends nothing anywhere.
TEST(Win32DdeClient, GivesTheRepliesBytesUpToTheCapacity) {
  const std::string longReply(20000, 'L');
  const TestProgramManager programManager({{"Short", std::string("Short text") + '\0'}, {"Long", longReply}});
  ASSERT_TRUE(programManager.Serving());
  NoProgressView quiet;
  Win32DdeClient dde(quiet);
  ASSERT_TRUE(dde.Initialize());
  ASSERT_TRUE(dde.Connect("PROGMAN", "PROGMAN"));
  const std::optional<std::string> shortData = dde.RequestText("short", 5000, kDdeReplyCapacity);
  ASSERT_TRUE(shortData.has_value());
  EXPECT_EQ(ReplyText(*shortData), "Short text");
  EXPECT_EQ(dde.RequestText("Long", 5000, kDdeReplyCapacity), longReply.substr(0, kDdeReplyCapacity));
  EXPECT_EQ(dde.RequestText("Missing", 5000, kDdeReplyCapacity), std::nullopt);
  EXPECT_EQ(programManager.Requests(), (Lines{"short", "Long", "Missing"}));
}

TEST(Win32DdeClient, SendsNothingWithoutAConversation) {
  const TestProgramManager programManager(Answers(ProgramManagerTexts()));
  ASSERT_TRUE(programManager.Serving());
  NoProgressView quiet;
  Win32DdeClient dde(quiet);
  SendProgmanCommand(dde, "[DeleteGroup(Before Start)]");
  ASSERT_TRUE(dde.Initialize());
  SendProgmanCommand(dde, "[DeleteGroup(Before Connect)]");
  EXPECT_FALSE(dde.Connect("DELLWYN NOBODY", "PROGMAN")) << "no server offers this service";
  EXPECT_FALSE(dde.Connected());
  EXPECT_EQ(dde.RequestText("GROUPS", 5000, kDdeReplyCapacity), std::nullopt);
  SendProgmanCommand(dde, "[DeleteGroup(Tools)]");
  ASSERT_TRUE(dde.Connect("PROGMAN", "PROGMAN"));
  dde.Disconnect();
  SendProgmanCommand(dde, "[DeleteGroup(After Disconnect)]");
  EXPECT_EQ(programManager.Conversations(), 1);
  EXPECT_EQ(programManager.Requests(), Lines{});
  EXPECT_EQ(programManager.Commands(), Lines{});
}

}  // namespace
}  // namespace dellwyn
