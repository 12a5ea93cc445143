// korvel_pictures FOLDER: a picture of the character picker with a chosen cell for the
// documentation, made by `./dev pictures` (korvel-picker.bmp). The main window's picture, with
// its frame, is taken of the real program by tests/pictures/korvel-main-window.
#include <cstdio>
#include <string>

#include "../controller/korvel_windows.h"
#include "../support/window_capture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvel_pictures FOLDER\n");
    return 2;
  }
  using testing_support::MainWindow;
  using testing_support::PumpFor;
  using testing_support::Windows;
  MainWindow();
  Windows().europeanChar.Show();
  SendMessageA(Windows().europeanChar.CharMap.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(67, 74));
  PumpFor(300);
  const std::string picture = std::string(argv[1]) + "\\korvel-picker.bmp";
  if (!testing_support::SaveWindowPicture(Windows().europeanChar.Handle(), picture)) {
    std::fprintf(stderr, "korvel_pictures: %s could not be written\n", picture.c_str());
    return 1;
  }
  return 0;
}
