// The About box.
#include <gtest/gtest.h>

#include "korvel_windows.h"
#include "product_version.h"

namespace {

TEST(AboutBoxTest, VersionTextAndLayout) {
  testing_support::MainWindow();
  TAboutBox& about = testing_support::Windows().aboutBox;
  EXPECT_EQ(about.Text(), "About");
  RECT client;
  GetClientRect(about.Handle(), &client);
  EXPECT_EQ(client.right, 260);
  EXPECT_EQ(client.bottom, 183);
  // The version is the build's (program_resources_tests checks it against Korvel.exe's own).
  EXPECT_EQ(about.Version.Text(), "Version " PRODUCT_VERSION_TEXT " \n For new MCU software. (2008 later)\nAdd half hour offset time zone.");
  // Three lines tall.
  EXPECT_GE(about.Version.GetBounds().height, 3 * 11);
  EXPECT_EQ(about.ProgramIcon.GetBounds().width, 63);
  EXPECT_EQ(about.ProgramIcon.GetBounds().height, 55);
  EXPECT_EQ(about.OKButton.Text(), "OK");
}

// Enter presses the default button, which ends the modal showing with OK.
void CALLBACK PressEnterInAbout(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageA(testing_support::Windows().aboutBox.OKButton.Handle(), WM_KEYDOWN, VK_RETURN, 1);
}

TEST(AboutBoxTest, EnterClosesWithOk) {
  testing_support::MainWindow();
  SetTimer(nullptr, 0, 200, PressEnterInAbout);
  EXPECT_EQ(testing_support::Windows().aboutBox.ShowModal(), forms::mrOk);
  EXPECT_FALSE(testing_support::Windows().aboutBox.Visible());
}

}  // namespace
