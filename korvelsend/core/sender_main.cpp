/*
 * Runs one sender invocation and returns its exit code. The options are parsed first. Then come
 * help, reading a message from standard input, and either printing the frames or opening the line
 * and sending through RunSender.
 */
#include "sender_main.h"

#include <iterator>

#include "sender_exit_codes.h"
#include "sender_options.h"

namespace korvelsend {

std::string PrintedPaceLine(const signlink::MessagePace& pace) {
  return "# pace: " + signlink::DescribePace(pace) + " before each message byte";
}

int SenderMain(const std::vector<std::string>& args, const LineMaker& makeLine, const PcClock& pc,
               const signlink::MessagePace& platformPace, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string error;
  // A bad command line ends the run before any port is touched.
  std::optional<SenderOptions> options = ParseSenderOptions(args, &error);
  if (!options) {
    err << "korvelsend: " << error << "\n(korvelsend --help lists the options)\n";
    return kExitBadArgument;
  }
  if (options->help) {
    out << UsageText();
    return kExitOk;
  }
  if (options->messageFromStdin) {
    // Reads standard input to its end. Only bad() counts as failure, since reaching end of input
    // also sets the fail and eof flags.
    options->messageText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      err << "korvelsend: cannot read the message from standard input\n";
      return kExitFailure;
    }
    // Text from standard input is checked here because parsing could not see it.
    const std::string problem = MessageTextProblem(options->messageText);
    if (!problem.empty()) {
      err << "korvelsend: " << problem << "\n";
      return kExitBadArgument;
    }
  }
  if (options->print) {
    // --print never opens the port. The pace line appears only when a message is sent.
    if (options->message) out << PrintedPaceLine(PaceInForce(*options, platformPace)) << "\n";
    for (const std::string& frame : FramesToSend(*options, pc)) out << PrintableFrame(frame) << "\n";
    return kExitOk;
  }
  // A port name that cannot be turned into a line is treated as a bad argument, with makeLine's
  // reason.
  const std::unique_ptr<SignLine> line = makeLine(options->port, &error);
  if (!line) {
    err << "korvelsend: " << error << "\n";
    return kExitBadArgument;
  }
  return RunSender(*options, platformPace, *line, pc, err);
}

}  // namespace korvelsend
