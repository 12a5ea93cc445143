// The sign controller's windows, created once at start-up in a fixed order and owned by the
// application object (forms::Application) until the program ends.
#pragma once

class TForm1;
class TSetCom;
class TAboutBox;
class TSetID;
class TuEuropeanCharForm;

// The windows as the program entry made them, for whoever needs one by its kind (the tests,
// the benchmarks, the pictures).
struct KorvelWindows {
  TForm1& mainWindow;
  TSetCom& setCom;
  TAboutBox& aboutBox;
  TSetID& setId;
  TuEuropeanCharForm& europeanChar;
};

// Initialises the application object and creates the windows, in this order: Form1,
// SetCom, AboutBox, SetID, uEuropeanCharForm; then tells each window the others it opens.
KorvelWindows CreateKorvelWindows();
