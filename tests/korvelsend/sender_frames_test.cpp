// The frames the sender makes and what --print writes, for a PC whose clock stands still.
#include "sender_frames.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixed_clock.h"
#include "sender_exit_codes.h"
#include "sender_main.h"

namespace korvelsend {
namespace {

// Parses the arguments with ParseSenderOptions and records a refusal as a test failure that
// carries the error text. It still returns a default SenderOptions, so the loop goes on comparing
// frames for the remaining cases instead of stopping at the first bad one.
SenderOptions Options(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<SenderOptions> options = ParseSenderOptions(args, &error);
  EXPECT_TRUE(options) << error;
  return options ? *options : SenderOptions();
}

// Every case shares one FixedClock, so the frames differ only through the options. The "given
// time" case passes the same instant as pc.now, which is why its first frame equals the one from
// the plain clock step.
TEST(SenderFramesTest, FramesAsTheWindowBuildsThem) {
  FixedClock pc;
  pc.now = {{2008, 3, 25}, 11, 30, 0};  // a Tuesday
  pc.bias = -60;                          // an hour east of UTC at that moment
  pc.standardBias = -60;                  // the PC's zone: UTC+1

  // The frames are listed in the order FramesToSend returns them. With several signs, each sign
  // gets its message frame followed by its clock frames, sign 1 before sign 2.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> frames;
  } cases[] = {
      {"message, default sign and speed", {"--print", "--message", "HELLO"},
       {"<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>"}},
      {"markers, fast, sign 3", {"--print", "--sign", "3", "--speed", "5", "--message", "A<U41>B<UFF>"},
       {"<ID03><L1><PB><FE><MA><WC><FE>A\xC0" "B~CA<E>"}},
      {"line breaks dropped", {"--print", "--message", "HEL\r\nLO\n"}, {"<ID01><L1><PB><FE><MC><WC><FE>HELLO37<E>"}},
      {"clock step in the PC's zone, rows unset in the year sent", {"--print", "--clock"},
       {"<ID00><SS>080303251030000F<E>", "<ID00><FA>035<E>", "<ID00><SA>08000000080000001010020<E>"}},
      {"given time, 12 hours, zone and both rows",
       {"--print", "--clock", "--time", "2008-03-25 11:30:00", "--12h", "--zone", "+1", "--dst-start",
        "2024-03-31T02", "--dst-end", "2024-10-27T03"},
       {"<ID00><SS>080303251030000F<E>", "<ID00><FA>134<E>", "<ID00><SA>24033101241027021010026<E>"}},
      {"a zone west of UTC for sign 3",
       {"--print", "--sign", "3", "--clock", "--zone", "-5", "--dst-start", "2024-03-10T02", "--dst-end",
        "2024-11-03T02"},
       {"<ID00><SS>080303251030000F<E>", "<ID00><FC>037<E>", "<ID00><SC>24031007241103070050026<E>"}},
      {"message then clock, per sign", {"--print", "--sign", "1,2", "--message", "HI", "--clock", "--zone", "UTC"},
       {"<ID01><L1><PB><FE><MC><WC><FE>HI74<E>", "<ID00><SS>080303251030000F<E>", "<ID00><FA>035<E>",
        "<ID00><SA>08000000080000000000020<E>", "<ID02><L1><PB><FE><MC><WC><FE>HI74<E>",
        "<ID00><SS>080303251030000F<E>", "<ID00><FB>036<E>", "<ID00><SB>08000000080000000000023<E>"}},
      {"ID reset", {"--print", "--set-id", "1a"}, {"<ID><1A><E>"}},
  };
  // Comparing the vectors checks both the number of frames and their order.
  for (const auto& c : cases) {
    EXPECT_EQ(FramesToSend(Options(c.args), pc), c.frames) << c.what;
  }
}

TEST(SenderFramesTest, PrintableFrames) {
  // Printable ASCII, including the angle brackets, passes through unchanged. The bytes 0xC0, 0x7F
  // and 0x01 become \xHH escapes, and a backslash is doubled so that an escape and a literal
  // backslash stay distinct.
  EXPECT_EQ(PrintableFrame("<ID01>A\xC0\x7F\\\x01<E>"), "<ID01>A\\xC0\\x7F\\\\\\x01<E>");
  EXPECT_EQ(PrintableFrame(""), "");
}

// --print through the whole command line, the message from standard input: no port is made.
TEST(SenderFramesTest, PrintWritesOneFrameALine) {
  FixedClock pc;
  pc.now = {{2024, 7, 15}, 12, 0, 30};
  pc.bias = -120;
  // The C++ literal gives the text Gr<U7D>\e and a newline. The trailing newline is dropped like
  // any line break, and the marker and the backslash come out escaped in the printed frame.
  std::istringstream in("Gr<U7D>\\e\n");
  std::ostringstream out, err;
  bool portMade = false;
  // The LineMaker only records that it was called. With --print, SenderMain must never ask for a
  // port, which portMade being false confirms.
  const LineMaker noLine = [&portMade](const std::string&, std::string*) {
    portMade = true;
    return std::unique_ptr<SignLine>();
  };
  // A message of "-" makes the text come from `in`. The TickStep pace plays the platform's pace
  // and is named on the first output line.
  const int code = SenderMain({"--print", "--sign", "2", "--speed", "1", "--message", "-", "--clock", "--zone", "+2"},
                              noLine, pc, signlink::MessagePace::TickStep(), in, out, err);
  EXPECT_EQ(code, kExitOk) << err.str();
  EXPECT_FALSE(portMade);
  // The output is the pace line, marked with '#', followed by one PrintableFrame per line in
  // FramesToSend order.
  EXPECT_EQ(out.str(),
            "# pace: one step of the system timer before each message byte\n"
            "<ID02><L1><PB><FE><ME><WC><FE>Gr\\xFC\\\\e83<E>\n"
            "<ID00><SS>2402071510003007<E>\n"
            "<ID00><FB>036<E>\n"
            "<ID00><SB>24000000240000001020020<E>\n");
  EXPECT_EQ(err.str(), "");
}

// The pace in force heads the frames when a message goes out: --pace, or else the platform's.
TEST(SenderFramesTest, PrintNamesThePaceOfTheMessage) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    signlink::MessagePace platform;
    const char* firstLine;
  } cases[] = {
      {"Windows", {"--print", "--message", "HI"}, signlink::MessagePace::TickStep(),
       "# pace: one step of the system timer before each message byte"},
      {"Linux", {"--print", "--message", "HI"}, signlink::MessagePace::Fixed(16),
       "# pace: 16 ms before each message byte"},
      {"given on Windows", {"--print", "--message", "HI", "--pace", "5"}, signlink::MessagePace::TickStep(),
       "# pace: 5 ms before each message byte"},
      {"given on Linux", {"--print", "--pace", "100", "--message", "HI"}, signlink::MessagePace::Fixed(16),
       "# pace: 100 ms before each message byte"},
      {"no message, no pace", {"--print", "--clock", "--zone", "UTC"}, signlink::MessagePace::TickStep(),
       "<ID00><SS>2402071512003005<E>"},
  };
  // Each case builds fresh streams and a default FixedClock, so output from one case cannot leak
  // into the next.
  for (const auto& c : cases) {
    FixedClock pc;
    std::istringstream in;
    std::ostringstream out, err;
    const LineMaker noLine = [](const std::string&, std::string*) { return std::unique_ptr<SignLine>(); };
    EXPECT_EQ(SenderMain(c.args, noLine, pc, c.platform, in, out, err), kExitOk) << c.what << err.str();
    // Only the text before the first newline is compared. If there is no newline, find returns
    // npos and substr keeps the whole string.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.firstLine) << c.what;
  }
}

}  // namespace
}  // namespace korvelsend
