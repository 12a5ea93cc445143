// Program entry of the sign controller.
#include <windows.h>

#include <exception>

#include "application.h"
#include "korvel_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Windows are created before the message loop runs; a std::exception from either is shown, and
  // the program still returns 0.
  try {
    CreateKorvelWindows();
    forms::Application::Instance().Run();
  } catch (const std::exception& error) {
    forms::Application::Instance().ShowException(error);
  }
  return 0;
}
