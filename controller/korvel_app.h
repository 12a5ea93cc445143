// The sign controller's windows, created once at start-up in a fixed order.
#pragma once

class TForm1;
class TSetCom;
class TAboutBox;
class TSetID;
class TuEuropeanCharForm;

extern TForm1* Form1;
extern TSetCom* SetCom;
extern TAboutBox* AboutBox;
extern TSetID* SetID;
extern TuEuropeanCharForm* uEuropeanCharForm;

// Initialises the application object and creates the windows, in this order: Form1,
// SetCom, AboutBox, SetID, uEuropeanCharForm.
void CreateKorvelWindows();
