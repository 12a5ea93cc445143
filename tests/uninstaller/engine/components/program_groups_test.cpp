// Removing program-manager items and emptied groups, over a fake program manager that
// records the whole conversation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_dde_client.h"
#include "icon_removal_cases.h"
#include "engine/components/core/program_group_text.h"
#include "engine/components/core/program_groups.h"

namespace dellwyn {
namespace {

using Lines = std::vector<std::string>;

// GroupContents holds the group texts fetched when the program manager is opened. RemoveIcon reads
// and marks those stored texts instead of asking again, so the fixture keeps the client and the
// texts together across calls.
class ProgramGroupsTest : public ::testing::Test {
 protected:
  ProgramGroupsTest() { dde_.replies = ProgramManagerTexts(); }

  // Opens the program manager and removes the icons in order; the commands sent.
  Lines Remove(const std::vector<IconItem>& icons) {
    // OpenProgramManager has to come first: it connects and fills groups_, and RemoveIcon works
    // only from what that stored.
    OpenProgramManager(dde_, groups_);
    return RemoveMore(icons);
  }

  // Removes more icons in the same conversation; all commands sent so far.
  Lines RemoveMore(const std::vector<IconItem>& icons) {
    for (const IconItem& icon : icons) RemoveIcon(dde_, groups_, icon);
    // dde_.commands is never cleared between calls, so this returns every command of the
    // conversation, not just the ones sent for these icons.
    return dde_.commands;
  }

  FakeDdeClient dde_;
  GroupContents groups_;
};

// Each case gets a fresh client and empty texts; otherwise earlier commands and earlier deletion
// marks would leak into the next case.
TEST_F(ProgramGroupsTest, SendsTheCommandsOfEachCase) {
  for (const IconRemovalCase& c : IconRemovalCases()) {
    dde_ = FakeDdeClient();
    dde_.replies = ProgramManagerTexts();
    groups_.clear();
    EXPECT_EQ(Remove(c.icons), c.commands) << c.what;
  }
}

// The program manager reads a comma as the end of an argument and a parenthesis as the end
// of the list: a name holding them travels in double quotes, whole.
TEST_F(ProgramGroupsTest, NamesWithCommasAndParenthesesTravelQuoted) {
  // Both names hold a comma and parentheses, and each must arrive inside one pair of quotes.
  const std::string group = "Tools, Old (1.0)";
  const std::string item = "Setup (Repair, Remove)";
  dde_.replies = {{"GROUPS", group + "\r\n"},
                  {group, "\"" + group + "\",C:\\WINDOWS\\OLD.GRP,1,0\r\n\"" + item +
                              "\",\"C:\\APP\\SETUP.EXE /R\",,C:\\APP\\SETUP.EXE,0,0,0\r\n"}};
  EXPECT_EQ(Remove({Icon(group, item, "C:\\APP\\SETUP.EXE /R")}),
            (Lines{"[ShowGroup(\"Tools, Old (1.0)\",2)]", "[ShowGroup(\"Tools, Old (1.0)\",1)]",
                   "[DeleteItem(\"Setup (Repair, Remove)\")]", "[DeleteGroup(\"Tools, Old (1.0)\")]"}));
}

// "X" matches no command line, so the item is found by group and name. Every listed group is
// requested in list order, with a 5000 timeout, and this includes "No Such Group", which gives no
// text. Each command is a separate Execute with a 1000 timeout.
TEST_F(ProgramGroupsTest, CommandsTravelOneByOneWithTheirTimeOut) {
  Remove({Icon("Tools", "Demo Setup", "X")});
  const Lines expected = {"Initialize",
                          "Connect PROGMAN PROGMAN",
                          "Request GROUPS 5000",
                          "Request Accessories 5000",
                          "Request Demo 5000",
                          "Request StartUp 5000",
                          "Request Tools 5000",
                          "Request No Such Group 5000",
                          "Execute [ShowGroup(\"Tools\",2)] 1000",
                          "Execute [ShowGroup(\"Tools\",1)] 1000",
                          "Execute [DeleteItem(\"Demo Setup\")] 1000",
                          "Execute [DeleteGroup(\"Tools\")] 1000"};
  EXPECT_EQ(dde_.calls, expected);
}

// An empty logged command line matches nothing by command, even though two Tools items have an
// empty command. It still matches by group and name. Blank remains in Tools, so no DeleteGroup
// follows.
TEST_F(ProgramGroupsTest, AnEmptyLoggedCommandLineMatchesNoItemWithoutOne) {
  dde_.replies["Tools"] = "\"Tools\",X\r\n\"Blank\",\"\"\r\n\"Demo Setup\",\"\"\r\n";
  EXPECT_EQ(Remove({Icon("Elsewhere", "Other", "")}), Lines{});
  EXPECT_EQ(RemoveMore({Icon("Tools", "Demo Setup", "")}),
            (Lines{"[ShowGroup(\"Tools\",2)]", "[ShowGroup(\"Tools\",1)]", "[DeleteItem(\"Demo Setup\")]"}));
}

TEST_F(ProgramGroupsTest, DeletionsAreMarkedInTheFetchedTexts) {
  Remove({Icon("Demo", "Demo App", "C:\\APP\\DEMO.EXE"), Icon("Tools", "Demo Setup", "")});
  // Four texts are stored because "No Such Group" gave none; index 1 is Demo and index 3 is Tools.
  ASSERT_EQ(groups_.size(), 4u);
  EXPECT_EQ(groups_[1],
            "\"Demo\",C:\\WINDOWS\\DEMO.GRP,2,0\r\n"
            "*Demo App\",\"C:\\APP\\DEMO.EXE\",,C:\\APP\\DEMO.EXE,0,0,0\r\n"
            "\"Read Me\",\"NOTEPAD.EXE C:\\APP\\README.TXT\",,NOTEPAD.EXE,0,0,0\r\n");
  EXPECT_EQ(groups_[3].substr(0, 7), "*Tools\"");
  // The first CR LF in the Tools text is the one right before "*Demo Setup\"", so the item's mark
  // sits on the line just after the header.
  EXPECT_EQ(groups_[3].find("\r\n*Demo Setup\""), groups_[3].find("\r\n"));
}

struct OpenCase {
  const char* what;
  bool initializeFails;
  bool serverAnswers;
  Lines calls;
};

// If Initialize fails, nothing else is tried; if no server answers, only the Connect attempt
// follows. Either way, the later removal and direct command reach nothing, and no text is stored.
TEST_F(ProgramGroupsTest, NothingIsSentWhenNoProgramManagerAnswers) {
  const OpenCase cases[] = {
      {"the DDE client cannot start", true, true, {"Initialize"}},
      {"no server answers", false, false, {"Initialize", "Connect PROGMAN PROGMAN"}},
  };
  for (const OpenCase& c : cases) {
    FakeDdeClient dde;
    dde.replies = dde_.replies;
    dde.initializeFails = c.initializeFails;
    dde.serverAnswers = c.serverAnswers;
    GroupContents groups;
    OpenProgramManager(dde, groups);
    RemoveIcon(dde, groups, Icon("Tools", "Demo Setup", "C:\\APP\\SETUP.EXE /C"));
    SendProgmanCommand(dde, "[DeleteGroup(Tools)]");
    EXPECT_EQ(dde.calls, c.calls) << c.what;
    EXPECT_TRUE(groups.empty()) << c.what;
  }
}

// Demo has no reply at all, and StartUp's reply starts with a zero byte, so ReplyText leaves it
// empty; neither text is stored. That leaves Accessories and Tools. Demo App is therefore deleted
// only in Accessories, and Demo Agent is not found.
TEST_F(ProgramGroupsTest, GroupsThatGiveNoTextTakeNoPlace) {
  dde_.replies.erase("Demo");
  dde_.replies["StartUp"] = std::string(1, '\0') + "\"StartUp\"\r\n\"Demo Agent\",\"C:\\APP\\AGENT.EXE\"\r\n";
  EXPECT_EQ(Remove({Icon("Demo", "Demo App", "C:\\APP\\DEMO.EXE"), Icon("StartUp", "Demo Agent", "")}),
            (Lines{"[ShowGroup(\"Accessories\",2)]", "[ShowGroup(\"Accessories\",1)]", "[DeleteItem(\"Demo App\")]"}));
  ASSERT_EQ(groups_.size(), 2u);
  EXPECT_EQ(GroupNameOf(groups_[1]), "Tools");
}

// Whether the GROUPS reply starts with a zero byte or is missing entirely, no group is requested,
// even though a Tools reply exists.
TEST_F(ProgramGroupsTest, NoGroupIsAskedForWhenTheListIsEmptyOrMissing) {
  for (const bool missing : {false, true}) {
    FakeDdeClient dde;
    if (!missing) dde.replies = {{"GROUPS", std::string("\0Tools\r\n", 8)}, {"Tools", "\"Tools\"\r\n\"A\",\"A\"\r\n"}};
    GroupContents groups;
    OpenProgramManager(dde, groups);
    EXPECT_EQ(dde.calls, (Lines{"Initialize", "Connect PROGMAN PROGMAN", "Request GROUPS 5000"})) << missing;
    EXPECT_TRUE(groups.empty());
  }
}

// A reply is taken up to its terminating zero, and never beyond 16 KB.
TEST_F(ProgramGroupsTest, RepliesAreTakenWithinTheirLimit) {
  // The filler brings the text to capacity − 12 bytes. Then "\r\n" adds 2, "\"Cut\"," adds 6 and
  // "\"CUT" adds 4, which reaches capacity exactly. The kept text therefore ends inside Cut's
  // unclosed command, so Cut is no item, and Beyond lies beyond the cut.
  const std::string head = "\"Tools\",X\r\n\"Early\",\"EARLY.EXE\"\r\n";
  std::string text = head;
  while (text.size() < kDdeReplyCapacity - 12) text += "\"Filler\",\"FILLER.EXE\"\r\n";
  text.resize(kDdeReplyCapacity - 12, 'x');
  text += "\r\n\"Cut\",\"CUT.EXE\"\r\n\"Beyond\",\"BEYOND.EXE\"\r\n";  // the cut falls into "CUT.EXE"
  dde_.replies["Tools"] = text;
  const Lines none = Remove({Icon("Tools", "Cut", "CUT.EXE"), Icon("Tools", "Beyond", "BEYOND.EXE")});
  EXPECT_EQ(none, Lines{});
  ASSERT_EQ(groups_.size(), 4u);
  // The stored text is exactly kDdeReplyCapacity bytes.
  EXPECT_EQ(groups_[3].size(), kDdeReplyCapacity);
  // Early lies within the limit and is still deleted. The Filler items remain, so no DeleteGroup
  // is sent.
  EXPECT_EQ(RemoveMore({Icon("Tools", "Early", "EARLY.EXE")}),
            (Lines{"[ShowGroup(\"Tools\",2)]", "[ShowGroup(\"Tools\",1)]", "[DeleteItem(\"Early\")]"}));
}

// The table holds 127 groups: a group after them is never asked for, and its items stay.
TEST(ProgramGroupsLimit, GroupsBeyondTheHundredAndTwentySeventhArePassedOver) {
  // "Silent" has no reply and takes no slot, so Groups 1 to 127 fill all kMostGroups places and
  // Groups 128 to 130 are never requested. APP.EXE matches by command line in every stored group.
  // Each of those 127 single-item groups then gets two ShowGroups, a DeleteItem and a DeleteGroup,
  // which makes 4 × 127 = 508 commands, while Group 130's own item is never reached.
  FakeDdeClient dde;
  std::string list = "Silent\r\n";
  for (int n = 1; n <= 130; ++n) {
    const std::string name = "Group " + std::to_string(n);
    list += name + "\r\n";
    dde.replies[name] = "\"" + name + "\"\r\n\"Item\",\"APP.EXE\"\r\n";
  }
  dde.replies["GROUPS"] = list;
  GroupContents groups;
  OpenProgramManager(dde, groups);
  ASSERT_EQ(groups.size(), kMostGroups);
  EXPECT_EQ(GroupNameOf(groups.back()), "Group 127");
  EXPECT_EQ(dde.calls.back(), "Request Group 127 5000");
  RemoveIcon(dde, groups, IconItem{"Group 130", "Item", "APP.EXE", true, 1});
  EXPECT_EQ(dde.commands.size(), 4u * kMostGroups);
  EXPECT_EQ(dde.commands.back(), "[DeleteGroup(\"Group 127\")]");
}

// Commands are executed only between Connect and Disconnect; the ones sent before and after leave
// no call at all.
TEST(SendProgmanCommand, ExecutesTheTextOnlyInAnOpenConversation) {
  FakeDdeClient dde;
  SendProgmanCommand(dde, "[ShowGroup(Main,1)]");
  EXPECT_EQ(dde.calls, Lines{});
  ASSERT_TRUE(dde.Connect("PROGMAN", "PROGMAN"));
  SendProgmanCommand(dde, "[ShowGroup(Main,1)]");
  dde.Disconnect();
  SendProgmanCommand(dde, "[ShowGroup(Main,2)]");
  EXPECT_EQ(dde.calls, (Lines{"Connect PROGMAN PROGMAN", "Execute [ShowGroup(Main,1)] 1000", "Disconnect"}));
}

}  // namespace
}  // namespace dellwyn
