#include "korvel_app.h"

#include "About.h"
#include "Unit1.h"
#include "Usetcom.h"

TForm1* Form1 = nullptr;
TSetCom* SetCom = nullptr;
TAboutBox* AboutBox = nullptr;

void CreateKorvelWindows() {
  forms::Application& app = forms::Application::Instance();
  app.Initialize();
  Form1 = &app.CreateForm<TForm1>();
  SetCom = &app.CreateForm<TSetCom>();
  AboutBox = &app.CreateForm<TAboutBox>();
  Form1->SetComWindow = SetCom;
  Form1->AboutWindow = AboutBox;
}
