// The COM-port settings window and its settings file beside the program.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../support/dialog_watcher.h"
#include "ini_file.h"
#include "korvel_windows.h"

namespace {

using testing_support::DialogWatcher;
using testing_support::PumpFor;

// Each test starts and ends with no settings file, so no case sees what an earlier one wrote. The
// helpers all work on the one path that forms::ProgramSettingsPath() gives.
class SetComTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveSettings(); }
  void TearDown() override { RemoveSettings(); }

  // Clears the attributes first so that DeleteFileA can also remove a read-only file.
  // RemoveDirectoryA removes the folder that the unwritable-file test puts in the file's place.
  // Each call just fails when nothing of its kind is there.
  static void RemoveSettings() {
    const std::string path = forms::ProgramSettingsPath();
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(path.c_str());
  }
  // Writes in binary, so the "\r\n" line ends reach the file unchanged.
  static void WriteSettings(const std::string& content) {
    std::ofstream out(forms::ProgramSettingsPath(), std::ios::binary | std::ios::trunc);
    out << content;
  }
  // Reads the file byte for byte; the result is an empty string when the file does not exist.
  static std::string ReadSettings() {
    std::ifstream in(forms::ProgramSettingsPath(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

TEST_F(SetComTest, SettingsFileDecidesThePortAtCreation) {
  // Each case gives the file's content and what a newly created window must show: the stored port
  // and the selected list index. The index is the port minus one only for ports 1 to 8, so
  // comport=3 selects 2. Ports 9, 0 and -1 are kept as they are, with nothing selected. A value
  // that is not a number, or a missing [Sign] section, falls back to port 1.
  const struct {
    const char* what;
    const char* file;  // nullptr: no file
    int portNumber;
    int selected;
  } cases[] = {
      {"no file", nullptr, 1, 0},
      {"COM3", "[Sign]\r\ncomport=3\r\n", 3, 2},
      {"COM8", "[Sign]\r\ncomport=8\r\n", 8, 7},
      {"9", "[Sign]\r\ncomport=9\r\n", 9, -1},
      {"0", "[Sign]\r\ncomport=0\r\n", 0, -1},
      {"-1", "[Sign]\r\ncomport=-1\r\n", -1, -1},
      {"not a number", "[Sign]\r\ncomport=abc\r\n", 1, 0},
      {"letter case of section and key", "[SIGN]\r\nComPort=4\r\n", 4, 3},
      {"other section only", "[Other]\r\ncomport=5\r\n", 1, 0},
  };
  // Removing the file at the top of each pass keeps a case from inheriting the previous case's
  // file.
  for (const auto& c : cases) {
    RemoveSettings();
    if (c.file) WriteSettings(c.file);
    TSetCom setCom;
    EXPECT_EQ(setCom.PortNumber, c.portNumber) << c.what;
    EXPECT_EQ(setCom.ComPort.ItemIndex(), c.selected) << c.what;
    // The list always holds COM1 to COM8, whatever the file says.
    ASSERT_EQ(setCom.ComPort.Count(), 8);
    EXPECT_EQ(setCom.ComPort.Item(0), "COM1");
    EXPECT_EQ(setCom.ComPort.Item(7), "COM8");
  }
  // Reading never creates the file.
  RemoveSettings();
  { TSetCom setCom; }
  // INVALID_FILE_ATTRIBUTES means nothing exists at the path.
  EXPECT_EQ(GetFileAttributesA(forms::ProgramSettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The pause before each message byte: one step of the system timer unless the file holds a
// pace the operator chose, 1 to 100 ms.
TEST_F(SetComTest, SettingsFileMayChooseTheMessagePace) {
  // A fixedMs of 0 stands for the system-timer step. Only a value from 1 to 100 under [Sign]
  // becomes a fixed pace, and the section and key match in any letter case.
  const struct {
    const char* what;
    const char* file;  // nullptr: no file
    unsigned fixedMs;  // 0: one step of the system timer
  } cases[] = {
      {"no file", nullptr, 0},
      {"no pace", "[Sign]\r\ncomport=3\r\n", 0},
      {"5 ms", "[Sign]\r\ncomport=3\r\npace=5\r\n", 5},
      {"1 ms", "[sign]\r\nPACE=1\r\n", 1},
      {"100 ms", "[Sign]\r\npace=100\r\n", 100},
      {"0 keeps the step", "[Sign]\r\npace=0\r\n", 0},
      {"beyond 100 keeps the step", "[Sign]\r\npace=250\r\n", 0},
      {"a word keeps the step", "[Sign]\r\npace=fast\r\n", 0},
      {"another section's pace", "[Other]\r\npace=5\r\n", 0},
  };
  for (const auto& c : cases) {
    RemoveSettings();
    if (c.file) WriteSettings(c.file);
    TSetCom setCom;
    EXPECT_EQ(setCom.MessagePace.fixedMs, c.fixedMs) << c.what;
  }
}

TEST_F(SetComTest, OkWritesTheChoiceAndKeepsOtherSections) {
  // The file mixes another section, the port, a pace and an unknown key, so the checks show that
  // OK rewrites comport and keeps everything else.
  WriteSettings("[Other]\r\nkeep=this\r\n[Sign]\r\ncomport=2\r\npace=5\r\nextra=1\r\n");
  TSetCom setCom;
  setCom.Show();
  // Index 3 is COM4, so PortNumber becomes 4.
  setCom.ComPort.SetItemIndex(3);
  setCom.OK.Click();

  EXPECT_EQ(setCom.PortNumber, 4);
  EXPECT_FALSE(setCom.Visible());
  const std::string file = ReadSettings();
  EXPECT_NE(file.find("comport=4"), std::string::npos) << file;
  EXPECT_NE(file.find("[Other]\r\nkeep=this"), std::string::npos) << file;
  EXPECT_NE(file.find("pace=5"), std::string::npos) << file;
  EXPECT_NE(file.find("extra=1"), std::string::npos) << file;
  // The default of -7 shows that the value came from the file and not from the fallback.
  EXPECT_EQ(forms::IniFile(forms::ProgramSettingsPath()).ReadInteger("Sign", "comport", -7), 4);
}

TEST_F(SetComTest, OkWithoutAnItemWritesZeroAndCreatesTheFile) {
  // Port 9 selects nothing, so OK stores index -1 plus one, which is 0.
  WriteSettings("[Sign]\r\ncomport=9\r\n");
  TSetCom setCom;
  ASSERT_EQ(setCom.ComPort.ItemIndex(), -1);
  setCom.OK.Click();
  EXPECT_EQ(setCom.PortNumber, 0);
  EXPECT_EQ(forms::IniFile(forms::ProgramSettingsPath()).ReadInteger("Sign", "comport", -7), 0);

  RemoveSettings();
  // With no file, the window starts on COM1, and OK creates a file holding only that section and
  // key.
  TSetCom fresh;
  fresh.OK.Click();
  EXPECT_EQ(ReadSettings(), "[Sign]\r\ncomport=1\r\n");
}

TEST_F(SetComTest, EnterPressesTheActiveOkButton) {
  TSetCom setCom;
  setCom.Show();
  // Lets the window settle so that OK has the focus before the key is pressed.
  PumpFor(50);
  setCom.ComPort.SetItemIndex(2);
  ASSERT_TRUE(setCom.OK.Focused()) << "OK is the active control when the window opens";
  testing_support::PressKey(setCom.OK.Handle(), VK_RETURN);
  EXPECT_EQ(setCom.PortNumber, 3);
  EXPECT_FALSE(setCom.Visible());
  EXPECT_EQ(ReadSettings(), "[Sign]\r\ncomport=3\r\n");
}

TEST_F(SetComTest, CloseBoxChangesNothing) {
  WriteSettings("[Sign]\r\ncomport=2\r\n");
  TSetCom setCom;
  setCom.Show();
  setCom.ComPort.SetItemIndex(5);
  // WM_CLOSE hides the window without going through OK, so neither PortNumber nor the file
  // changes.
  SendMessageA(setCom.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(setCom.Visible());
  EXPECT_EQ(setCom.PortNumber, 2);
  EXPECT_EQ(ReadSettings(), "[Sign]\r\ncomport=2\r\n");
  EXPECT_EQ(setCom.ComPort.ItemIndex(), 5);  // the list keeps the operator's last choice
}

TEST_F(SetComTest, TypingNeverChangesTheChoice) {
  TSetCom setCom;
  setCom.Show();
  setCom.ComPort.SetFocus();
  // The characters are posted, not sent, so they pass through the queue as typing would, and
  // PumpFor delivers them.
  PostMessageA(setCom.ComPort.Handle(), WM_CHAR, 'C', 1);
  PostMessageA(setCom.ComPort.Handle(), WM_CHAR, '5', 1);
  PumpFor(50);
  EXPECT_EQ(setCom.ComPort.ItemIndex(), 0);
}

TEST_F(SetComTest, UnwritableFileShowsTheErrorAndKeepsTheNewPort) {
  // A folder where the file should be: the profile functions cannot write it.
  ASSERT_TRUE(CreateDirectoryA(forms::ProgramSettingsPath().c_str(), nullptr));
  TSetCom setCom;
  setCom.Show();
  setCom.ComPort.SetItemIndex(6);
  {
    // The watcher presses OK on the error box, which lets Click return.
    DialogWatcher watcher("OK");
    setCom.OK.Click();
    PumpFor(100);
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_FALSE(seen[0].texts.empty());
    EXPECT_EQ(seen[0].texts.back(), "Unable to write to " + forms::ProgramSettingsPath());
  }
  // Index 6 (COM7) still takes effect in memory although the write failed.
  EXPECT_EQ(setCom.PortNumber, 7);
  EXPECT_TRUE(setCom.Visible()) << "the dialog stays open";
  // Closes the window, which stays open after the failure.
  setCom.Close();
}

}  // namespace
