#include "korvel_app.h"

#include "About.h"
#include "Ueuropenunit.h"
#include "Unit1.h"
#include "Usetcom.h"
#include "Usetid.h"

TForm1* Form1 = nullptr;
TSetCom* SetCom = nullptr;
TAboutBox* AboutBox = nullptr;
TSetID* SetID = nullptr;
TuEuropeanCharForm* uEuropeanCharForm = nullptr;

void CreateKorvelWindows() {
  forms::Application& app = forms::Application::Instance();
  app.Initialize();
  Form1 = &app.CreateForm<TForm1>();
  SetCom = &app.CreateForm<TSetCom>();
  AboutBox = &app.CreateForm<TAboutBox>();
  SetID = &app.CreateForm<TSetID>();
  uEuropeanCharForm = &app.CreateForm<TuEuropeanCharForm>();

  Form1->SetComWindow = SetCom;
  Form1->AboutWindow = AboutBox;
  Form1->SetIDWindow = SetID;
  Form1->EuropeanCharWindow = uEuropeanCharForm;
  SetID->SetComWindow = SetCom;
  uEuropeanCharForm->MainWindow = Form1;
}
