#include "sender_run.h"

#include <cstdio>

#include "sender_exit_codes.h"
#include "sign_commands.h"
#include "sign_reply.h"

namespace korvelsend {
namespace {

const unsigned kPauseBeforeMessageByteMs = 1;
const unsigned kPauseAfterMessageMs = 200;
const unsigned kPauseBetweenCommandsMs = 50;

std::string SignName(int sign) {
  char text[16];
  std::snprintf(text, sizeof text, "sign %02d", sign);
  return text;
}

class Run {
 public:
  Run(const SenderOptions& options, SignLine& line, const PcClock& pc, std::ostream& problems)
      : options_(options), line_(line), pc_(pc), problems_(problems) {}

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
      case LineOpen::CannotOpen:
        break;
    }
    problems_ << "korvelsend: cannot open " << options_.port << (reason.empty() ? "" : ": " + reason) << "\n";
    result_ = kExitPortCannotOpen;
    return false;
  }

  void Write(const std::string& frame) {
    for (char byte : frame) line_.WriteByte(static_cast<unsigned char>(byte));
  }

  bool Message(int sign) {
    const std::string frame = MessageFrame(options_, sign);
    if (!OpenLine()) return false;
    for (char byte : frame) {
      line_.Pause(kPauseBeforeMessageByteMs);
      line_.WriteByte(static_cast<unsigned char>(byte));
    }
    line_.Close();
    return true;
  }

  bool ClockStep(int sign) {
    if (!OpenLine()) return false;
    // The time is taken once the port is open, as the window reads its clock field then.
    const ClockStepFrames frames = korvelsend::ClockStep(options_, sign, ShownTime(options_, pc_), pc_);
    Write(frames.clock);
    line_.Pause(kPauseBetweenCommandsMs);
    Write(frames.hourFormat);
    line_.Pause(kPauseBetweenCommandsMs);
    Write(frames.timeZone);
    const signlink::SignReply reply =
        signlink::ReadSignReplyBytes([this](unsigned char* target) { return line_.ReadByte(target); });
    line_.Close();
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
    Write(signlink::ResetIdCommand(*options_.newId));
    line_.Close();
    return result_;
  }

  const SenderOptions& options_;
  SignLine& line_;
  const PcClock& pc_;
  std::ostream& problems_;
  int result_ = kExitOk;
};

}  // namespace

int RunSender(const SenderOptions& options, SignLine& line, const PcClock& pc, std::ostream& problems) {
  return Run(options, line, pc, problems).Everything();
}

}  // namespace korvelsend
