// The sign controller's windows, created once at start-up in a fixed order.
#pragma once

class TForm1;
class TSetCom;
class TAboutBox;

extern TForm1* Form1;
extern TSetCom* SetCom;
extern TAboutBox* AboutBox;

// Initialises the application object and creates the windows: Form1, SetCom, AboutBox
// (then the sign-ID window and the character picker once they exist).
void CreateKorvelWindows();
