/*
 * Writes each line event as one tab-separated record to the wrapped stream, hex-encoding bytes
 * with to_hex and naming statuses and kinds with status_name and kind_name.
 */
#include "event_log.h"

#include "hex_bytes.h"

namespace signsim {

void EventLog::bytes_received(std::int64_t t_us, std::string_view bytes) {
  for (char b : bytes) out_ << "B\t" << t_us << '\t' << to_hex(std::string_view(&b, 1)) << '\n';
  // Flushes once after all the B lines of a chunk rather than after each line; the other methods
  // flush through std::endl.
  out_.flush();
}

void EventLog::frame(std::int64_t t_us, const FrameVerdict& verdict) {
  out_ << "F\t" << t_us << '\t' << status_name(verdict.status) << '\t' << kind_name(verdict.kind)
       << '\t' << verdict.address << '\t' << to_hex(verdict.body) << std::endl;
}

void EventLog::skipped(std::int64_t t_us, std::string_view bytes) {
  out_ << "J\t" << t_us << '\t' << to_hex(bytes) << std::endl;
}

void EventLog::replied(std::int64_t t_us, std::string_view bytes) {
  out_ << "R\t" << t_us << '\t' << to_hex(bytes) << std::endl;
}

void EventLog::connection(std::int64_t t_us, std::string_view what) {
  out_ << "C\t" << t_us << '\t' << what << std::endl;
}

}  // namespace signsim
