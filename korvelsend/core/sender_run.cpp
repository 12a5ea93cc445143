#include "sender_run.h"

#include <cstdio>

#include "message_pace.h"
#include "sender_exit_codes.h"
#include "sign_commands.h"
#include "sign_reply.h"

namespace korvelsend {
namespace {

const unsigned kPauseAfterMessageMs = 200;
const unsigned kPauseBetweenCommandsMs = 50;

std::string SignName(int sign) {
  char text[16];
  std::snprintf(text, sizeof text, "sign %02d", sign);
  return text;
}

class Run {
 public:
  Run(const SenderOptions& options, const signlink::MessagePace& pace, SignLine& line, const PcClock& pc,
      std::ostream& problems)
      : options_(options), pace_(pace), line_(line), pc_(pc), problems_(problems) {}

  int Everything() {
    if (options_.newId) return ResetId();
    for (std::size_t i = 0; i < options_.signs.size(); ++i) {
      const int sign = options_.signs[i];
      const bool last = i + 1 == options_.signs.size();
      if (options_.message) {
        if (!Message(sign)) return result_;
        if (options_.clock || !last) line_.Pause(kPauseAfterMessageMs);
      }
      if (options_.clock) {
        if (!ClockStep(sign)) return result_;
        if (!last) line_.Pause(kPauseBetweenCommandsMs);
      }
    }
    return result_;
  }

 private:
  // False, with the exit code set, when the port cannot be had: nothing more can go out.
  bool OpenLine() {
    std::string reason;
    switch (line_.Open(&reason)) {
      case LineOpen::Opened:
        return true;
      case LineOpen::Busy:
        problems_ << "korvelsend: " << options_.port << " is in use by another program"
                  << (reason.empty() ? "" : " (" + reason + ")") << "\n";
        result_ = kExitPortBusy;
        return false;
      case LineOpen::UnknownServer:
        problems_ << "korvelsend: cannot find the server of " << options_.port
                  << (reason.empty() ? "" : ": " + reason) << "\n";
        result_ = kExitUnknownServer;
        return false;
      case LineOpen::CannotOpen:
        break;
    }
    problems_ << "korvelsend: cannot open " << options_.port << (reason.empty() ? "" : ": " + reason) << "\n";
    result_ = kExitPortCannotOpen;
    return false;
  }

  // False, with the port closed and the exit code set, when a byte did not go out.
  bool Write(const std::string& frame, const std::string& to) {
    for (char byte : frame) {
      if (!line_.WriteByte(static_cast<unsigned char>(byte))) return PortFailed("sending to " + to);
    }
    return true;
  }

  bool PortFailed(const std::string& doing) {
    ReportPortFailure(doing);
    line_.Close();
    return false;
  }

  // Releases the port; false, with the exit code set, when what was written could not leave.
  bool CloseLine(const std::string& doing) {
    if (line_.Close()) return true;
    ReportPortFailure(doing);
    return false;
  }

  void ReportPortFailure(const std::string& doing) {
    const std::string reason = line_.FailureReason();
    problems_ << "korvelsend: the port " << options_.port << " failed while " << doing
              << (reason.empty() ? "" : ": " + reason) << "\n";
    result_ = kExitPortFailed;
  }

  bool Message(int sign) {
    const std::string frame = MessageFrame(options_, sign);
    if (!OpenLine()) return false;
    const bool sent = signlink::WritePaced(
        frame, [this] { line_.PauseBeforeMessageByte(pace_); },
        [this](unsigned char byte) { return line_.WriteByte(byte); }, nullptr);
    if (!sent) return PortFailed("sending to " + SignName(sign));
    return CloseLine("sending to " + SignName(sign));
  }

  bool ClockStep(int sign) {
    if (!OpenLine()) return false;
    // The time is taken once the port is open, as the window reads its clock field then.
    const ClockStepFrames frames = korvelsend::ClockStep(options_, sign, ShownTime(options_, pc_), pc_);
    const std::string to = SignName(sign);
    if (!Write(frames.clock, to)) return false;
    line_.Pause(kPauseBetweenCommandsMs);
    if (!Write(frames.hourFormat, to)) return false;
    line_.Pause(kPauseBetweenCommandsMs);
    if (!Write(frames.timeZone, to)) return false;
    bool lineFailed = false;
    const signlink::SignReply reply = signlink::ReadSignReplyBytes([this, &lineFailed](unsigned char* target) {
      if (lineFailed) return -1;  // a port that has failed is not asked again
      const int got = line_.ReadByte(target);
      lineFailed = got < 0;
      return got;
    });
    if (lineFailed) return PortFailed("reading the answer of " + to);
    if (!CloseLine("sending to " + to)) return false;
    if (!reply.acknowledged) Report(sign, reply);
    return true;
  }

  void Report(int sign, const signlink::SignReply& reply) {
    const int code = reply.received.empty() ? kExitNoAnswer : kExitUnexpectedAnswer;
    if (reply.received.empty()) {
      problems_ << "korvelsend: " << SignName(sign) << " did not answer\n";
    } else {
      problems_ << "korvelsend: " << SignName(sign) << " answered \"" << PrintableFrame(reply.received)
                << "\" instead of ACK\n";
    }
    if (result_ == kExitOk) result_ = code;
  }

  int ResetId() {
    if (!OpenLine()) return result_;
    if (Write(signlink::ResetIdCommand(*options_.newId), "the signs")) CloseLine("sending to the signs");
    return result_;
  }

  const SenderOptions& options_;
  const signlink::MessagePace pace_;
  SignLine& line_;
  const PcClock& pc_;
  std::ostream& problems_;
  int result_ = kExitOk;
};

}  // namespace

signlink::MessagePace PaceInForce(const SenderOptions& options, const signlink::MessagePace& platformPace) {
  return options.paceMs ? signlink::MessagePace::Fixed(*options.paceMs) : platformPace;
}

int RunSender(const SenderOptions& options, const signlink::MessagePace& platformPace, SignLine& line,
              const PcClock& pc, std::ostream& problems) {
  return Run(options, PaceInForce(options, platformPace), line, pc, problems).Everything();
}

}  // namespace korvelsend
