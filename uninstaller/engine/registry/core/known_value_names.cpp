/*
 * The key's values are counted once, on the first question, and the key answers each question
 * until the questions outnumber its values. The next question reads every name once and stores
 * each folded. From then on, only plain ASCII names are answered from that set.
 */
#include "engine/registry/core/known_value_names.h"

#include <algorithm>

#include "text/log_text.h"

namespace dellwyn {
namespace {

bool IsPlain(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A zero byte or any byte of 0x80 or above makes the name not plain, so the key's own
    // comparison decides it.
    return byte != 0 && byte < 0x80;
  });
}

}  // namespace

std::optional<bool> KnownValueNames::Names(const std::string& name) {
  if (!counted_) {
    counted_ = true;
    values_ = count_();
  }
  // With 3 values, questions 1 to 3 return nothing and the 4th triggers the read. When the count
  // failed, values_ is empty and the read never happens.
  if (!namesRead_ && values_ && ++asked_ > *values_) {
    namesRead_ = true;
    if (const std::optional<PlainValueNames> read = read_()) {
      for (const std::string& plain : read->names) plainNames_.insert(FoldedCopy(plain));
      anyOtherName_ = read->otherNames;
    } else {
      values_.reset();  // not read whole after all: every question stays the key's
    }
  }
  if (!namesRead_ || !values_ || !IsPlain(name)) return std::nullopt;
  if (plainNames_.count(FoldedCopy(name)) > 0) return true;
  // The key holds a name in other characters that may compare equal to this one by its own rules,
  // so a miss here proves nothing.
  if (anyOtherName_) return std::nullopt;
  return false;
}

}  // namespace dellwyn
