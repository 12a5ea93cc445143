// The installation program's signature: written as the log writes it, and read back.
#include "engine/repair/core/source_signature.h"

#include <gtest/gtest.h>

#include "source_signature_reading.h"
#include "stamp_print.h"

namespace dellwyn {
namespace {

// Dates are written month-day-year with zero padding, and the size in plain decimal; each text
// must also read back to the same signature. The last case has a size of 5000000000, beyond 32
// bits, so the size field must be wider than that.
TEST(SourceSignature, IsWrittenAsTheLogsSourceLines) {
  // The signatures of the "Source: " lines of the demo and the reader's logs.
  const struct {
    SourceSignature signature;
    const char* text;
  } cases[] = {
      {{{2026, 12, 1}, {10, 0, 0}, 1048576}, "12-01-2026 | 10:00:00 | 1048576"},
      {{{2004, 3, 1}, {9, 0, 0}, 123456}, "03-01-2004 | 09:00:00 | 123456"},
      {{{2004, 5, 1}, {12, 0, 0}, 130000}, "05-01-2004 | 12:00:00 | 130000"},
      {{{1998, 5, 1}, {12, 0, 0}, 734208}, "05-01-1998 | 12:00:00 | 734208"},
      {{{1999, 12, 31}, {23, 59, 59}, 0}, "12-31-1999 | 23:59:59 | 0"},
      {{{2010, 1, 2}, {3, 4, 5}, 5000000000u}, "01-02-2010 | 03:04:05 | 5000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, FormatSourceSignature(c.signature));
    const std::optional<SourceSignature> read = ParseSourceSignature(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(c.signature, *read) << c.text;
  }
}

TEST(SourceSignature, ReadsOnlyWholeSignatures) {
  // On reading, spaces around the whole text and around the bars are optional.
  EXPECT_EQ((SourceSignature{{2004, 3, 1}, {9, 0, 0}, 123456}), ParseSourceSignature("  03-01-2004|09:00:00|123456 "));
  // Rejected: missing or extra fields, a size with other characters, an hour or month without its
  // leading zero, and any text before the date.
  const char* const broken[] = {"",
                                "03-01-2004 | 09:00:00",
                                "03-01-2004 | 09:00:00 |",
                                "03-01-2004 | 09:00:00 | 12x",
                                "03-01-2004 | 09:00:00 | 1 | 2",
                                "03-01-2004 | 9:00:00 | 123456",
                                "3-01-2004 | 09:00:00 | 123456",
                                "D:\\SETUP.EXE | 03-01-2004 | 09:00:00 | 123456"};
  for (const char* text : broken) EXPECT_FALSE(ParseSourceSignature(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace dellwyn
