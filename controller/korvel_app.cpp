#include "korvel_app.h"

#include "About.h"
#include "Ueuropenunit.h"
#include "Unit1.h"
#include "Usetcom.h"
#include "Usetid.h"

// Initialises the application, creates the five forms, and links each form to the others it opens,
// returning references to forms the application object owns.
KorvelWindows CreateKorvelWindows() {
  forms::Application& app = forms::Application::Instance();
  app.Initialize();
  KorvelWindows windows{app.CreateForm<TForm1>(), app.CreateForm<TSetCom>(), app.CreateForm<TAboutBox>(),
                        app.CreateForm<TSetID>(), app.CreateForm<TuEuropeanCharForm>()};
  // The links are plain pointers into the application's forms, set after all five exist so that
  // none is used before creation.
  windows.mainWindow.SetComWindow = &windows.setCom;
  windows.mainWindow.AboutWindow = &windows.aboutBox;
  windows.mainWindow.SetIDWindow = &windows.setId;
  windows.mainWindow.EuropeanCharWindow = &windows.europeanChar;
  windows.setId.SetComWindow = &windows.setCom;
  windows.europeanChar.MainWindow = &windows.mainWindow;
  return windows;
}
