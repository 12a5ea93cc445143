/*
 * Checks parse_options, which turns an argument list into a filled options struct, or into an
 * empty optional plus a message in the error string. The tests cover the defaults, both the
 * "--name value" and "--name=value" spellings, and which lines (link, tty, tcp) may stand alone. A
 * table of command lines must all be refused with a non-empty error.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace signsim {
namespace {

TEST(Options, DefaultsPlaySixSignsThatAcknowledge) {
  std::string error;
  // A link path alone is enough: six sign IDs and an acknowledging reply are filled in.
  const auto options = parse_options({"--link", "/tmp/com1"}, &error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->link_path, "/tmp/com1");
  EXPECT_EQ(options->ids, (std::vector<std::string>{"01", "02", "03", "04", "05", "06"}));
  EXPECT_EQ(options->default_reply.kind, ReplyMode::Kind::Ack);
  EXPECT_TRUE(options->tty_device.empty());
  EXPECT_TRUE(options->log_path.empty());
  EXPECT_FALSE(options->quiet);
}

TEST(Options, TakesEveryOptionInBothSpellings) {
  std::string error;
  // IDs come back as two upper-case hex digits, so "1" becomes "01" and "0a" becomes "0A".
  const auto options = parse_options({"--link=/l", "--tty", "/dev/ttyS9", "--ids", "1,0a,FF",
                                      "--log=/x.log", "--control", "/c", "--state=/s.ini",
                                      "--reply", "late 200", "--quiet"},
                                     &error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->link_path, "/l");
  EXPECT_EQ(options->tty_device, "/dev/ttyS9");
  EXPECT_EQ(options->ids, (std::vector<std::string>{"01", "0A", "FF"}));
  EXPECT_EQ(options->log_path, "/x.log");
  EXPECT_EQ(options->control_path, "/c");
  EXPECT_EQ(options->state_path, "/s.ini");
  EXPECT_EQ(options->default_reply.kind, ReplyMode::Kind::Late);
  EXPECT_EQ(options->default_reply.delay_ms, 200);
  EXPECT_TRUE(options->quiet);
}

TEST(Options, ATtyAloneNeedsNoLink) {
  // Passing a null error pointer must work when parsing succeeds.
  const auto options = parse_options({"--tty", "/dev/ttyUSB0"}, nullptr);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->link_path.empty());
}

TEST(Options, ANetworkSignNeedsNoLink) {
  std::string error;
  // A TCP address stands in for the link, and the address file, hang-up count and one-client
  // policy go with it.
  const auto options =
      parse_options({"--tcp", "[::1]:0", "--address-file=/a", "--hang-up-after", "9", "--one-client", "in-use"}, &error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->one_client, "in-use");
  EXPECT_EQ(options->tcp_address, "[::1]:0");
  EXPECT_EQ(options->address_file, "/a");
  EXPECT_EQ(options->hang_up_after, 9u);
  EXPECT_TRUE(options->link_path.empty());
}

TEST(Options, RejectsBadCommandLines) {
  // Covers having no line at all, a missing value, ID 00, an empty or three-digit ID, an ID
  // repeated once written as two digits ("01,1"), an unknown reply, an empty '=' value, a value on
  // a flag, an unknown option, a bare word, two lines at once, and network-only options without a
  // network sign.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--quiet"},
      {"--link"},
      {"--link", "/l", "--ids", "00"},
      {"--link", "/l", "--ids", "01,,02"},
      {"--link", "/l", "--ids", "100"},
      {"--link", "/l", "--ids", "01,1"},
      {"--link", "/l", "--reply", "maybe"},
      {"--link", "/l", "--log="},
      {"--link", "/l", "--quiet=yes"},
      {"--link", "/l", "--colour"},
      {"/l"},
      {"--tcp", "0", "--link", "/l"},  // one line only
      {"--tcp", "0", "--tty", "/dev/ttyS0"},
      {"--link", "/l", "--address-file", "/a"},  // an address only for a network sign
      {"--link", "/l", "--one-client", "close"},  // one client only of a network sign
      {"--tcp", "0", "--one-client", "maybe"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    // The cases have no names, so the joined command line labels any failure.
    SCOPED_TRACE(joined);
    std::string error;
    EXPECT_FALSE(parse_options(args, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace signsim
