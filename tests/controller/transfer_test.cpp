// Transfer end to end: the real main window sends to a simulated sign on COM1 of Wine, and
// the sign's own record of what it received is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../support/dialog_watcher.h"
#include "../support/signsim_client.h"
#include "korvel_windows.h"
#include "pause_win32.h"
#include "serial_port_win32.h"
#include "sign_commands.h"
#include "time_zones.h"

namespace {

using testing_support::DialogWatcher;
using testing_support::MainWindow;
using testing_support::Windows;
using testing_support::Printable;
using testing_support::PumpFor;
using testing_support::SeenDialog;
using testing_support::SignFrame;
using testing_support::SimulatedSign;
using testing_support::TypeText;

const char kTransferOk[] = "     Transfer OK!     ";

std::vector<std::string> DialogTexts(const DialogWatcher& watcher) {
  std::vector<std::string> texts;
  for (const auto& dialog : watcher.Seen()) {
    for (const auto& text : dialog.texts) texts.push_back(text);
  }
  return texts;
}

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &MainWindow();
    Windows().setCom.PortNumber = 1;
    sign.SetReply("ack");
    form->SignID.SetItemIndex(0);
    form->MoveSpeed.SetPosition(2);
    form->TimeFormat.SetItemIndex(0);
    shownZone = form->TimeZone.ItemIndex();
    shownStart.year = 2000 + form->DstStartYear.ItemIndex();
    shownEnd.year = 2000 + form->DstEndYear.ItemIndex();
    sign.StartRecording();
  }
  void TearDown() override {
    sign.SetReply("ack");
    Windows().setCom.PortNumber = 1;
    SetZoneRows(shownZone, shownStart, shownEnd);
    DialogWatcher quiet("&Yes");  // the change box of a long text
    form->MessageEditor.SetText("");
    PumpFor(20);
  }

  // Types nothing: sets the editor's text as a paste would, answering its boxes.
  void SetMessage(const std::string& text) {
    DialogWatcher watcher("&Yes");
    form->MessageEditor.SetText(text);
    PumpFor(50);
  }

  std::vector<std::string> Transfer() {
    DialogWatcher watcher("&Yes");
    form->TransferButton.Click();
    PumpFor(100);
    return DialogTexts(watcher);
  }

  // One daylight-saving row as the operator sets it: a year, a month and day index (0 = the
  // blank item) and the zone's local hour.
  struct Row {
    int year = 2024;
    int month = 0;
    int day = 0;
    int hour = 0;
  };
  void SetZoneRows(int zone, const Row& start, const Row& end) {
    form->TimeZone.SetItemIndex(zone);
    const struct {
      const Row& row;
      forms::ComboBox& years;
      forms::ComboBox& months;
      forms::ComboBox& days;
      forms::SpinEdit& hour;
    } rows[] = {{start, form->DstStartYear, form->DstStartMonth, form->DstStartDay, form->DstStartHour},
                {end, form->DstEndYear, form->DstEndMonth, form->DstEndDay, form->DstEndHour}};
    for (const auto& r : rows) {
      r.years.SetItemIndex(r.row.year - 2000);
      r.months.SetItemIndex(r.row.month);
      r.months.OnChange();  // as when the operator chooses it
      r.days.SetItemIndex(r.row.day);
      r.hour.SetValue(r.row.hour);
    }
  }

  TForm1* form = nullptr;
  SimulatedSign sign{1};
  // The zone box as the window showed it before the test, put back afterwards.
  int shownZone = korvel::kUtcZoneIndex;
  Row shownStart, shownEnd;
};

TEST_F(TransferTest, ShortMessageThenClockHourFormatAndZone) {
  SetMessage("HELLO");
  form->SignID.SetItemIndex(2);      // sign 03
  form->MoveSpeed.SetPosition(4);    // fast
  form->TimeFormat.SetItemIndex(1);  // 12 hour
  const auto boxes = Transfer();

  const auto frames = sign.WaitForFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  const char* kinds[] = {"message", "clock", "hourformat", "timezone"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[i].kind, kinds[i]);
    EXPECT_EQ(frames[i].status, "ok") << kinds[i];
  }
  EXPECT_EQ(frames[0].address, "03");
  EXPECT_EQ(frames[0].body, "<L1><PB><FE><MA><WC><FE>HELLO");
  EXPECT_EQ(frames[2].body, "<FC>1");
  EXPECT_EQ(frames[3].body.substr(0, 4), "<SC>");
  EXPECT_EQ(boxes, std::vector<std::string>{kTransferOk});
  EXPECT_TRUE(form->TransferButton.Enabled());
  EXPECT_EQ(form->StatusLine.PanelText(0), "");
  // The progress bar counted every byte of the frame, then went back to 0.
  EXPECT_EQ(form->SendProgress.Max(), static_cast<int>(std::string("<ID03>").size() + frames[0].body.size() + 5));
  EXPECT_EQ(form->SendProgress.Position(), 0);
}

TEST_F(TransferTest, LongMessageWithMarkersAndPastedLineBreaksGoesWhole) {
  // 300 characters as the editor counts them: the line break counts two.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "<U41>";
  text += "\r\n";
  text += std::string(243, 'A') + "<U5A>";
  ASSERT_EQ(text.size(), 300u);
  SetMessage(text);
  ASSERT_EQ(form->MessageEditor.TextLength(), 300);

  const auto boxes = Transfer();
  const auto frames = sign.WaitForFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].status, "ok");
  EXPECT_EQ(Printable(frames[0].body),
            Printable("<L1><PB><FE><MC><WC><FE>" + std::string(10, '\xC0') + std::string(243, 'A') + "\xD9"));
  EXPECT_EQ(frames[3].kind, "timezone");
  EXPECT_EQ(boxes, std::vector<std::string>{kTransferOk});
}

TEST_F(TransferTest, PastedTextBeyondTheLimitStaysAndGoesWhole) {
  const std::string text(310, 'P');
  {
    DialogWatcher watcher("&Yes");
    form->MessageEditor.SetText(text);
    PumpFor(50);
    EXPECT_EQ(DialogTexts(watcher), std::vector<std::string>{" Max length is 300 chars "});
  }
  EXPECT_EQ(form->MessageEditor.TextLength(), 310);
  EXPECT_EQ(form->StatusLine.PanelText(1), "310");
  Transfer();
  const auto frames = sign.WaitForFrames(1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].body, "<L1><PB><FE><MC><WC><FE>" + text);

  SetMessage("");
  EXPECT_EQ(form->StatusLine.PanelText(1), "0");
}

TEST_F(TransferTest, SilentSignShowsTheDateAndTimeError) {
  SetMessage("QUIET");
  sign.SetReply("silent");
  const auto boxes = Transfer();
  EXPECT_EQ(sign.WaitForFrames(4).size(), 4u) << "all four commands are still sent";
  EXPECT_EQ(form->StatusLine.PanelText(0), "Sending Date&Time Error");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(form->TransferButton.Enabled());

  // The next transfer clears the status first.
  sign.SetReply("ack");
  Transfer();
  EXPECT_EQ(form->StatusLine.PanelText(0), "");
}

// Sends WM_NULL to `window` from a thread of its own until stopped, as a system that asks
// whether a program still answers, and keeps the longest round trip.
class ResponsivenessProbe {
 public:
  explicit ResponsivenessProbe(HWND window) : window_(window), thread_([this] { Probe(); }) {}
  ~ResponsivenessProbe() { Stop(); }
  ResponsivenessProbe(const ResponsivenessProbe&) = delete;
  ResponsivenessProbe& operator=(const ResponsivenessProbe&) = delete;

  // The probe may be waiting for this very thread to answer: messages are handled until it
  // has finished.
  void Stop() {
    stop_ = true;
    while (!finished_) PumpFor(5);
    if (thread_.joinable()) thread_.join();
  }
  double LongestMs() const { return longestMs_; }
  int RoundTrips() const { return roundTrips_; }
  int Unanswered() const { return unanswered_; }

 private:
  void Probe() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    while (!stop_) {
      LARGE_INTEGER before, after;
      QueryPerformanceCounter(&before);
      DWORD_PTR result = 0;
      const bool answered = SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
      QueryPerformanceCounter(&after);
      const double ms = static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
      if (!answered) ++unanswered_;
      if (ms > longestMs_) longestMs_ = ms;
      ++roundTrips_;
      Sleep(10);
    }
    finished_ = true;
  }

  HWND window_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<double> longestMs_{0};
  std::atomic<int> roundTrips_{0};
  std::atomic<int> unanswered_{0};
  std::thread thread_;
};

// While the sign keeps the window waiting for its answer (here: for ever), the window goes on
// answering its messages, as a program that Windows does not call "not responding".
TEST_F(TransferTest, WindowAnswersMessagesWhileTheSignKeepsItWaiting) {
  SetMessage("WAIT");
  sign.SetReply("silent");
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  ResponsivenessProbe probe(form->Handle());
  const auto boxes = Transfer();
  probe.Stop();
  QueryPerformanceCounter(&end);
  const double transferMs = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
  std::printf("transfer to a silent sign %.0f ms; %d WM_NULL round trips, the longest %.1f ms\n", transferMs,
              probe.RoundTrips(), probe.LongestMs());
  EXPECT_EQ(sign.WaitForFrames(4).size(), 4u);
  EXPECT_EQ(form->StatusLine.PanelText(0), "Sending Date&Time Error");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(probe.Unanswered(), 0);
  EXPECT_GE(probe.RoundTrips(), 5) << "the probe ran through the wait";
  EXPECT_LT(probe.LongestMs(), 200.0) << "the window stopped answering for a while";
}

// At a fixed pace the message's bytes reach the sign at least a pace apart, at the middle gap
// and over the whole frame (a byte the sign stamps late shortens one gap, not the schedule).
// How close to the pace they keep is the benchmark's business.
TEST_F(TransferTest, FixedPaceSpacesTheMessageBytes) {
  const std::string text(30, 'S');
  const std::size_t frameBytes = signlink::MessageCommand(1, text, 2).size();
  const signlink::MessagePace shown = Windows().setCom.MessagePace;
  for (const unsigned paceMs : {16u, 40u}) {
    Windows().setCom.MessagePace = signlink::MessagePace::Fixed(paceMs);
    SetMessage(text);
    sign.StartRecording();
    const auto boxes = Transfer();
    EXPECT_EQ(boxes, std::vector<std::string>{kTransferOk}) << paceMs;
    const std::vector<long long> times = sign.ByteTimes();
    ASSERT_GE(times.size(), frameBytes) << paceMs;
    std::vector<long long> gaps;
    for (std::size_t i = 1; i < frameBytes; ++i) gaps.push_back(times[i] - times[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    const long long paceMicros = paceMs * 1000LL;
    std::printf("pace=%u: middle gap between the message bytes %.2f ms\n", paceMs, gaps[gaps.size() / 2] / 1000.0);
    EXPECT_GE(gaps[gaps.size() / 2], paceMicros * 95 / 100) << paceMs;
    EXPECT_GE(times[frameBytes - 1] - times[0], static_cast<long long>(frameBytes - 6) * paceMicros) << paceMs;
  }
  Windows().setCom.MessagePace = shown;
}

TEST_F(TransferTest, NegativeReplyIsAnError) {
  SetMessage("NO");
  sign.SetReply("nak");
  Transfer();
  EXPECT_EQ(form->StatusLine.PanelText(0), "Sending Date&Time Error");
}

TEST_F(TransferTest, PortThatCannotBeOpenedSendsNothing) {
  SetMessage("HELLO");
  const struct {
    const char* what;
    int port;
    bool holdPort;
  } cases[] = {{"no device on COM5", 5, false}, {"port held by another operation", 1, true}};
  for (const auto& c : cases) {
    sign.StartRecording();
    Windows().setCom.PortNumber = c.port;
    signlink::SerialPort held;
    if (c.holdPort) {
      ASSERT_TRUE(held.OpenPort(1, 9600));
    }
    const auto boxes = Transfer();
    held.ClosePort();
    EXPECT_EQ(boxes, std::vector<std::string>{"Open Com Error"}) << c.what;
    EXPECT_TRUE(form->TransferButton.Enabled()) << c.what;
    sign.SettleLine();
    EXPECT_EQ(sign.ReceivedBytes(), "") << c.what;
  }
}

// The time-zone frame of a transfer in full: swapped rows, hours or directions would change it.
TEST_F(TransferTest, TimeZoneFrameCarriesBothRowsInUtc) {
  const struct {
    const char* what;
    int sign;
    int zone;
    Row start, end;
    const char* frame;
  } cases[] = {
      {"UTC+1, sign 1", 1, 16, {2024, 3, 31, 2}, {2024, 10, 27, 3}, "<ID00><SA>24033101241027021010026<E>"},
      {"UTC-5, sign 3", 3, 8, {2024, 3, 10, 2}, {2024, 11, 3, 1}, "<ID00><SC>24031007241103060050027<E>"},
      {"UTC+8 across midnight, sign 6", 6, 28, {2024, 3, 1, 0}, {2025, 1, 1, 5}, "<ID00><SF>24022916241231211080022<E>"},
      {"rows without a month, sign 5", 5, 28, {2025, 0, 5, 7}, {2026, 0, 0, 9}, "<ID00><SE>2500000026000000108002E<E>"},
  };
  for (const auto& c : cases) {
    SetMessage("Z");
    sign.StartRecording();
    form->SignID.SetItemIndex(c.sign - 1);
    SetZoneRows(c.zone, c.start, c.end);
    const auto boxes = Transfer();
    EXPECT_EQ(boxes, std::vector<std::string>{kTransferOk}) << c.what;
    const auto frames = sign.WaitForFrames(4);
    ASSERT_EQ(frames.size(), 4u) << c.what;
    const std::string zoneFrame = std::string(c.frame);
    const std::string received = sign.ReceivedBytes();
    ASSERT_GE(received.size(), zoneFrame.size()) << c.what;
    EXPECT_EQ(received.substr(received.size() - zoneFrame.size()), zoneFrame) << c.what;
    EXPECT_EQ(frames[3].status, "ok") << c.what;
  }
}

// Whether no operation holds the port: this test can open it (and gives it back at once).
bool PortIsFree() { return signlink::SerialPort().OpenPort(1, 9600); }

// Runs `BetweenSteps` once, in the first pause of a transfer after its progress bar has
// counted the message's last byte (the pause before that byte, or the 200 ms after the
// message), then handles messages as the application does; notes whether the port was free.
void (*BetweenSteps)() = nullptr;
bool PortWasFreeBetweenSteps = false;
TForm1* FormOfTheTransfer = nullptr;
void PumpActingBetweenSteps() {
  if (BetweenSteps && FormOfTheTransfer->SendProgress.Max() > 0 &&
      FormOfTheTransfer->SendProgress.Position() == FormOfTheTransfer->SendProgress.Max()) {
    const auto act = BetweenSteps;
    BetweenSteps = nullptr;
    PortWasFreeBetweenSteps = PortIsFree();
    act();
  }
  forms::Application::Instance().ProcessMessages();
}
void PumpAsTheApplication() { forms::Application::Instance().ProcessMessages(); }

signlink::SerialPort takenPort;
bool PortTaken = false;
void PullTheAdapter() { Windows().setCom.PortNumber = 5; }
void TakeThePort() { PortTaken = takenPort.OpenPort(1, 9600); }

// A transfer holds the port from the message's first byte to the sign's answer: another
// operation (the sign-ID window, another program) cannot take it between the message and the
// clock step, and a port chosen meanwhile applies from the next operation on.
TEST_F(TransferTest, PortIsHeldFromTheMessageToTheAnswer) {
  const struct {
    const char* what;
    void (*betweenSteps)();
  } cases[] = {{"another port chosen after the message", PullTheAdapter},
               {"port asked for after the message", TakeThePort}};
  for (const auto& c : cases) {
    Windows().setCom.PortNumber = 1;
    SetMessage("HELD");
    sign.StartRecording();
    PortTaken = false;
    PortWasFreeBetweenSteps = true;
    BetweenSteps = c.betweenSteps;
    FormOfTheTransfer = form;
    signlink::SetPauseMessagePump(PumpActingBetweenSteps);
    const auto boxes = Transfer();
    signlink::SetPauseMessagePump(PumpAsTheApplication);
    takenPort.ClosePort();

    EXPECT_EQ(BetweenSteps, nullptr) << c.what << ": acted while the transfer ran";
    EXPECT_FALSE(PortWasFreeBetweenSteps) << c.what;
    EXPECT_FALSE(PortTaken) << c.what;
    EXPECT_EQ(boxes, std::vector<std::string>{kTransferOk}) << c.what;
    EXPECT_EQ(form->StatusLine.PanelText(0), "") << c.what;
    EXPECT_TRUE(form->TransferButton.Enabled()) << c.what;
    const auto frames = sign.WaitForFrames(4);
    ASSERT_EQ(frames.size(), 4u) << c.what;
    const char* kinds[] = {"message", "clock", "hourformat", "timezone"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[i].kind, kinds[i]) << c.what;
    EXPECT_TRUE(PortIsFree()) << c.what << ": and given back at the end";
  }
  Windows().setCom.PortNumber = 1;
}

TEST_F(TransferTest, EmptyEditorSendsNothing) {
  SetMessage("");
  const auto boxes = Transfer();
  EXPECT_EQ(boxes, std::vector<std::string>{" No message to transfer! "});
  sign.SettleLine();
  EXPECT_EQ(sign.ReceivedBytes(), "");
  EXPECT_TRUE(form->TransferButton.Enabled());
}

TEST_F(TransferTest, OnlyLineBreaksSendAnEmptyMessage) {
  SetMessage("\r\n\r\n");
  Transfer();
  const auto frames = sign.WaitForFrames(4);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].body, "<L1><PB><FE><MC><WC><FE>");
}

TEST_F(TransferTest, EditorStopsAtThreeHundredCharacters) {
  SetMessage(std::string(299, 'x'));
  form->MessageEditor.SetFocus();
  SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 299, 299);
  {
    DialogWatcher watcher("&Yes");
    TypeText(form->MessageEditor.Handle(), "y");  // the 300th is taken, and the box says so
    EXPECT_EQ(form->MessageEditor.TextLength(), 300);
    EXPECT_EQ(DialogTexts(watcher), std::vector<std::string>{" Max length is 300 chars "});
    EXPECT_EQ(form->StatusLine.PanelText(1), "300");
  }
  {
    DialogWatcher watcher("&Yes");
    TypeText(form->MessageEditor.Handle(), "z\b");  // refused, Backspace as well
    EXPECT_EQ(form->MessageEditor.TextLength(), 300);
    EXPECT_EQ(DialogTexts(watcher).size(), 2u);
  }
  {
    DialogWatcher watcher("&Yes");
    SendMessageA(form->MessageEditor.Handle(), EM_SETSEL, 0, 0);
    testing_support::PressKey(form->MessageEditor.Handle(), VK_DELETE);  // Delete still shortens
    EXPECT_EQ(form->MessageEditor.TextLength(), 299);
    EXPECT_EQ(form->StatusLine.PanelText(1), "299");
  }
}

TEST_F(TransferTest, PickedCharacterTravelsAsOneByte) {
  SetMessage("");
  Windows().europeanChar.Show();
  SendMessageA(Windows().europeanChar.CharMap.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(67, 74));  // U1F
  Windows().europeanChar.Insert.Click();
  Windows().europeanChar.Close();
  ASSERT_EQ(form->MessageEditor.Text(), "<U1F>");
  Transfer();
  const auto frames = sign.WaitForFrames(1);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(Printable(frames[0].body), Printable("<L1><PB><FE><MC><WC><FE>\x9E"));
}

// The ID reset is taken by every sign on its line, so these tests reset the signs on COM2:
// the signs on COM1 keep their IDs 01 to 06 for the transfers, whatever order the tests run in.
class SignIdTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    Windows().setCom.PortNumber = 2;
    idLine.StartRecording();
  }

  SimulatedSign idLine{2};
};

TEST_F(SignIdTest, ChosenIdIsSentAsElevenBytesAndThePortClosed) {
  const struct {
    int index;
    const char* bytes;
  } cases[] = {{25, "<ID><1A><E>"}, {254, "<ID><FF><E>"}, {0, "<ID><01><E>"}};
  for (const auto& c : cases) {
    idLine.StartRecording();
    Windows().setId.NewSignID.SetItemIndex(c.index);
    DialogWatcher watcher("&Yes");
    Windows().setId.OK.Click();
    EXPECT_EQ(idLine.WaitForBytes(11), c.bytes);
    EXPECT_TRUE(PortIsFree()) << "port closed";
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].texts.back(), "     Confirm to Reset ID ?     ");
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  }
  sign.SettleLine();
  EXPECT_EQ(sign.ReceivedBytes(), "") << "the transfers' line heard nothing";
}

TEST_F(SignIdTest, NoNeverOpensThePort) {
  Windows().setCom.PortNumber = 5;  // had it opened the port, "Open Com Error" would show
  DialogWatcher watcher("&No");
  Windows().setId.OK.Click();
  EXPECT_EQ(watcher.Seen().size(), 1u) << "only the question";
  sign.SettleLine();
  EXPECT_EQ(sign.ReceivedBytes(), "");
}

TEST_F(SignIdTest, MissingPortShowsAPlainBox) {
  Windows().setCom.PortNumber = 5;
  DialogWatcher question("&Yes", 0, "Confirm");
  DialogWatcher failure("OK", 0, "", "Open Com Error");
  Windows().setId.OK.Click();
  PumpFor(100);
  EXPECT_EQ(question.Seen().size(), 1u);
  const auto seen = failure.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].texts.back(), "Open Com Error");
  EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"OK"});
}

// Presses OK in the sign-ID window while the transfer waits between message bytes.
void CALLBACK ResetIdDuringTransfer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Windows().setId.OK.Click();
}

TEST_F(SignIdTest, ResetDuringATransferFailsAndTheTransferCompletes) {
  Windows().setCom.PortNumber = 1;  // one port for both: the transfer holds it
  SetMessage(std::string(120, 'R'));
  Windows().setId.NewSignID.SetItemIndex(25);
  SetTimer(nullptr, 0, 60, ResetIdDuringTransfer);
  std::vector<SeenDialog> answeredYes;
  std::vector<SeenDialog> failures;
  {
    DialogWatcher yes("&Yes");  // the question, then the transfer's end
    DialogWatcher failure("OK", 0, "", "Open Com Error");
    form->TransferButton.Click();
    PumpFor(100);
    answeredYes = yes.Seen();
    failures = failure.Seen();
  }

  ASSERT_EQ(answeredYes.size(), 2u) << form->StatusLine.PanelText(0);
  EXPECT_EQ(answeredYes[0].texts, std::vector<std::string>{"     Confirm to Reset ID ?     "});
  EXPECT_EQ(answeredYes[1].texts, std::vector<std::string>{kTransferOk});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].texts, std::vector<std::string>{"Open Com Error"});
  EXPECT_LT(answeredYes[0].seenAt.QuadPart, failures[0].seenAt.QuadPart) << "the failure follows the question";
  EXPECT_LT(failures[0].seenAt.QuadPart, answeredYes[1].seenAt.QuadPart) << "and comes before the transfer ends";
  const auto frames = sign.WaitForFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.status, "ok") << frame.kind;
    EXPECT_NE(frame.kind, "resetid");
  }
  EXPECT_EQ(frames[0].body, "<L1><PB><FE><MC><WC><FE>" + std::string(120, 'R'));
}

// The clock command carries the shown local date and time in UTC, by the PC's own zone
// rules. Run with TZ naming the PC's zone.
TEST_F(TransferTest, ClockCommandFollowsThePcsZoneRules) {
  const char* tz = std::getenv("TZ");
  const std::string zone = tz ? tz : "";
  const struct {
    const char* tz;
    SYSTEMTIME date;
    const char* time;
    const char* body;  // <SS> YY WW MM DD hh mm ss
  } cases[] = {
      {"UTC", {2008, 3, 0, 25, 0, 0, 0, 0}, "00:20:00", "<SS>08030325002000"},
      {"UTC", {2008, 12, 0, 31, 0, 0, 0, 0}, "22:15:07", "<SS>08041231221507"},
      {"Asia/Kolkata", {2008, 3, 0, 25, 0, 0, 0, 0}, "00:20:00", "<SS>08030324185000"},
      // Summer time: two hours east of UTC in July, one in January.
      {"Europe/Berlin", {2024, 7, 0, 15, 0, 0, 0, 0}, "12:00:30", "<SS>24020715100030"},
      {"Europe/Berlin", {2024, 1, 0, 15, 0, 0, 0, 0}, "12:00:30", "<SS>24020115110030"},
      {"Europe/Berlin", {2024, 3, 0, 1, 0, 0, 0, 0}, "00:30:00", "<SS>24060229233000"},
  };
  int checked = 0;
  for (const auto& c : cases) {
    if (zone != c.tz) continue;
    ++checked;
    SetMessage("T");
    sign.StartRecording();
    form->LocalDate.SetDate(c.date);
    form->LocalTime.SetText(c.time);
    form->ClockTick.SetEnabled(false);  // the shown time must not move on meanwhile
    Transfer();
    form->ClockTick.SetEnabled(true);
    const auto frames = sign.WaitForFrames(2);
    ASSERT_GE(frames.size(), 2u) << c.body;
    EXPECT_EQ(frames[1].body, c.body) << zone;
  }
  if (checked == 0) GTEST_SKIP() << "no cases for TZ=" << zone;
}

// The CTest entry korvel_cut_line_tests cuts the line of the sign on COM3 after 20 bytes, in
// the middle of a long message. Elsewhere COM3 has no sign and the test is skipped.
class CutLineTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    Windows().setCom.PortNumber = 3;
  }
  static bool SignOn(int port) {
    try {
      SimulatedSign there(port);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

TEST_F(CutLineTest, LineCutMidMessageIsAPortFailure) {
  if (!SignOn(3)) GTEST_SKIP() << "no sign on COM3 (CTest entry korvel_cut_line_tests)";
  SimulatedSign cut(3);
  // Long enough that the window is still writing well after the sign has hung up.
  SetMessage("THE ADAPTER IS PULLED HALF WAY " + std::string(220, 'X'));
  const auto boxes = Transfer();
  EXPECT_EQ(boxes, std::vector<std::string>{"Open Com Error"});
  EXPECT_EQ(form->StatusLine.PanelText(0), "Sending Date&Time Error");
  EXPECT_TRUE(form->TransferButton.Enabled());
  EXPECT_TRUE(PortIsFree()) << "the port is closed";
  EXPECT_EQ(form->SendProgress.Position(), 0);
  EXPECT_EQ(cut.ReceivedBytes(), "<ID01><L1><PB><FE><M") << "the bytes before the cut";
}


// The editor's text in a double-byte code page: the CTest entry korvel_double_byte_text_tests
// runs these in a Wine prefix of its own whose ANSI code page is Shift-JIS (932). Each
// character there takes two bytes; the message must reach the sign whole, and the 300 rule
// still counts characters. Elsewhere the tests are skipped.
class DoubleByteTextTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    if (const char* expected = std::getenv("KORVEL_EXPECTED_CODE_PAGE")) {
      ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
    }
    if (!IsDBCSLeadByte(0x93)) GTEST_SKIP() << "needs code page 932 (CTest entry korvel_double_byte_text_tests)";
  }
};

// "Nihon" (Japan), a trail byte that is a backslash ("hyou"), and "ji" in Shift-JIS.
const std::string kNihon = "\x93\xFA\x96\x7B";
const std::string kHyouji = "\x95\x5C\x8E\xA6";

TEST_F(DoubleByteTextTest, MessageArrivesWhole) {
  const std::string text = kNihon + " SIGN " + kHyouji + "<U41>";
  SetMessage(text);
  EXPECT_EQ(form->MessageEditor.TextLength(), 15) << "characters, not bytes";
  EXPECT_EQ(Printable(form->MessageEditor.Text()), Printable(text));
  EXPECT_EQ(Transfer(), std::vector<std::string>{kTransferOk});
  const auto frames = sign.WaitForFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].status, "ok");
  EXPECT_EQ(Printable(frames[0].body),
            Printable("<L1><PB><FE><MC><WC><FE>" + kNihon + " SIGN " + kHyouji + "\xC0"));
}

TEST_F(DoubleByteTextTest, ThreeHundredCharactersOfTwoBytesGoWhole) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += i % 2 ? kNihon : kHyouji;  // 300 characters, 600 bytes
  {
    DialogWatcher watcher("&Yes");
    form->MessageEditor.SetText(text);
    PumpFor(50);
    EXPECT_EQ(DialogTexts(watcher), std::vector<std::string>{" Max length is 300 chars "});
  }
  EXPECT_EQ(form->MessageEditor.TextLength(), 300);
  EXPECT_EQ(form->StatusLine.PanelText(1), "300");
  Transfer();
  const auto frames = sign.WaitForFrames(1, 15000);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].status, "ok");
  EXPECT_EQ(frames[0].body.size(), 24u + 600u);
  EXPECT_EQ(Printable(frames[0].body), Printable("<L1><PB><FE><MC><WC><FE>" + text));
}

}  // namespace
