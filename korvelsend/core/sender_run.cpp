/*
 * Carries one run of the sender on a line opened once. Run opens the line, then for each sign
 * sends the message, the clock step or both with their pauses, or sends one ID reset for all
 * signs, and finally closes the line. result_ holds the exit code; reports_ has one entry per
 * sign, and current_ points at the entry of the sign whose turn it is, so that a port failure
 * marks that sign. A failed port closes the line and stops the run, while a clock step that was
 * not acknowledged is only reported and the next sign still gets its turn.
 */
#include "sender_run.h"

#include <cstdio>

#include "message_pace.h"
#include "sender_exit_codes.h"
#include "sign_commands.h"
#include "sign_exchange.h"
#include "sign_reply.h"

namespace korvelsend {
namespace {

const unsigned kPauseAfterMessageMs = 200;
const unsigned kPauseBetweenCommandsMs = 50;

// "1.1 s": the bound of the whole answer, as the problem names it.
std::string AnswerBoundText() {
  // The bound is cut to tenths of a second: 1100 ms gives "1.1 s", and 1150 ms would also give
  // "1.1 s".
  const long long ms = signlink::kAnswerBound.count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%lld s", ms / 1000, (ms % 1000) / 100);
  return text;
}

std::string SignName(int sign) {
  char text[16];
  // Two digits with a leading zero: sign 3 is named "sign 03".
  std::snprintf(text, sizeof text, "sign %02d", sign);
  return text;
}

class Run {
 public:
  Run(const SenderOptions& options, const signlink::MessagePace& pace, SignLine& line, const PcClock& pc,
      std::ostream& problems)
      : options_(options), pace_(pace), line_(line), pc_(pc), problems_(problems) {
    // An ID reset gets no reports, because every sign takes it unasked.
    if (!options_.newId) {
      for (int sign : options_.signs) reports_.push_back(SignReport{sign, SignResult::NotSent, std::string()});
    }
  }

  const std::vector<SignReport>& Reports() const { return reports_; }

  int Everything() {
    // When opening fails every report stays NotSent, and nothing was written.
    if (!OpenLine()) return result_;
    // The line is closed here only when SendAll succeeded, since a failure there already closed
    // it. When the close cannot let the bytes leave and the last sign's result is Sent (a message
    // with no clock step after it), that result becomes LineFailed; ReportPortFailure also
    // replaces any earlier answer code with kExitPortFailed.
    if (SendAll() && !CloseLine(options_.newId ? "sending to the signs" : "sending to " + SignName(options_.signs.back())) &&
        !reports_.empty() && reports_.back().result == SignResult::Sent) {
      // The last sign's message did not leave.
      reports_.back().result = SignResult::LineFailed;
    }
    return result_;
  }

 private:
  // False, with the line closed and the exit code set, when the line failed on the way.
  bool SendAll() {
    // current_ is still null here, so a failure of the reset touches no report.
    if (options_.newId) return Write(signlink::ResetIdCommand(*options_.newId), "the signs");
    for (std::size_t i = 0; i < options_.signs.size(); ++i) {
      const int sign = options_.signs[i];
      const bool last = i + 1 == options_.signs.size();
      // current_ must point at this sign's report before Message or ClockStep runs, because
      // PortFailed and ClockStep write through it; it points into reports_, which keeps its size
      // after the constructor.
      current_ = &reports_[i];
      if (options_.message) {
        if (!Message(sign)) return false;
        current_->result = SignResult::Sent;
        // The 200 ms pause comes only when more follows on the line: this sign's clock step or the
        // next sign.
        if (options_.clock || !last) line_.Pause(kPauseAfterMessageMs);
      }
      if (options_.clock) {
        if (!ClockStep(sign)) return false;
        // After the last sign there is no 50 ms pause; the close follows at once.
        if (!last) line_.Pause(kPauseBetweenCommandsMs);
      }
    }
    return true;
  }

  // False, with the exit code set, when the port cannot be had: nothing can go out.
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
        // CannotOpen leaves the switch and shares the report below with any other value.
        break;
    }
    problems_ << "korvelsend: cannot open " << options_.port << (reason.empty() ? "" : ": " + reason) << "\n";
    result_ = kExitPortCannotOpen;
    return false;
  }

  // False, with the port closed and the exit code set, when a byte did not go out.
  bool Write(const std::string& frame, const std::string& to) {
    if (signlink::WriteCommand(line_, frame)) return true;
    return PortFailed("sending to " + to);
  }

  bool PortFailed(const std::string& doing) {
    // The sign in turn is marked LineFailed. The result of Close is not checked, because the
    // failure was already reported.
    if (current_) current_->result = SignResult::LineFailed;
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
    // The port failure sets the code even when an earlier sign's answer set one, so a failed port
    // wins.
    result_ = kExitPortFailed;
  }

  bool Message(int sign) {
    if (signlink::WritePacedMessage(line_, MessageFrame(options_, sign), pace_, nullptr)) return true;
    return PortFailed("sending to " + SignName(sign));
  }

  bool ClockStep(int sign) {
    // The time is taken when the step begins, as the window reads its clock field then.
    const korvel::ClockStepFrames frames = korvelsend::ClockStep(options_, sign, ShownTime(options_, pc_), pc_);
    const korvel::ClockStepOutcome outcome = korvel::SendClockStep(line_, frames);
    if (outcome.LineFailed()) {
      // framesSent tells whether the line failed while sending the frames or while reading the
      // answer, so the right step is named.
      return PortFailed((outcome.framesSent ? "reading the answer of " : "sending to ") + SignName(sign));
    }
    // The answer's bytes are kept even for an ACK, for callers that show them.
    current_->received = outcome.answer.received;
    if (outcome.Acknowledged()) {
      current_->result = SignResult::Acknowledged;
    } else {
      // A whole answer that is not ACK is OtherAnswer; a missing answer or one that did not all
      // come in time is NoAnswer.
      current_->result = outcome.answer.whole ? SignResult::OtherAnswer : SignResult::NoAnswer;
      Report(sign, outcome.answer);
    }
    return true;
  }

  void Report(int sign, const signlink::SignReply& reply) {
    const int code = reply.whole ? kExitUnexpectedAnswer : kExitNoAnswer;
    if (reply.whole) {
      problems_ << "korvelsend: " << SignName(sign) << " answered \"" << PrintableFrame(reply.received)
                << "\" instead of ACK\n";
    } else if (reply.received.empty()) {
      problems_ << "korvelsend: " << SignName(sign) << " did not answer within " << AnswerBoundText() << "\n";
    } else {
      problems_ << "korvelsend: " << SignName(sign) << " did not answer within " << AnswerBoundText() << " (only \""
                << PrintableFrame(reply.received) << "\" came)\n";
    }
    // Only the first sign's code is kept: sign 1 not answering (kExitNoAnswer) and then sign 2
    // answering something else leaves kExitNoAnswer.
    if (result_ == kExitOk) result_ = code;
  }

  const SenderOptions& options_;
  // The pace is held by value, because RunSender passes the temporary that PaceInForce returns.
  const signlink::MessagePace pace_;
  SignLine& line_;
  const PcClock& pc_;
  std::ostream& problems_;
  int result_ = kExitOk;
  std::vector<SignReport> reports_;
  SignReport* current_ = nullptr;  // the sign whose turn it is
};

}  // namespace

signlink::MessagePace PaceInForce(const SenderOptions& options, const signlink::MessagePace& platformPace) {
  // --pace, when given, wins over the platform's pace.
  return options.paceMs ? signlink::MessagePace::Fixed(*options.paceMs) : platformPace;
}

int RunSender(const SenderOptions& options, const signlink::MessagePace& platformPace, SignLine& line,
              const PcClock& pc, std::ostream& problems, std::vector<SignReport>* reports) {
  Run run(options, PaceInForce(options, platformPace), line, pc, problems);
  const int code = run.Everything();
  if (reports) *reports = run.Reports();
  return code;
}

}  // namespace korvelsend
