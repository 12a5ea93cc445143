// The record index must fold letter case exactly as the reader's key comparison does. Its
// hash reads eight folded bytes at a time: were a letter folded otherwise at some place of
// that step, a key and its other-case form would land on two records, and a shared file
// logged twice would have its count split in two. Were a byte beside the letters folded,
// keys the comparison tells apart would share a hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "text/log_text.h"
#include "reader_fixture.h"
#include "log/core/record_index.h"

namespace dellwyn::testing {
namespace {

// Keys of one list, each found through the index as the reader finds its records.
class IndexedKeys {
 public:
  // The record of an earlier key the comparison calls equal to `key`, else a new record.
  std::size_t FindOrAdd(const std::string& key) {
    const std::uint64_t hash = RecordIndex::HashOf(key);
    const std::optional<std::size_t> found =
        index_.Find(hash, [&](std::size_t record) { return SameBytesIgnoringCase(keys_[record], key); });
    if (found) return *found;
    keys_.push_back(key);
    index_.Add(hash, keys_.size() - 1);
    return keys_.size() - 1;
  }

 private:
  RecordIndex index_;
  std::vector<std::string> keys_;
};

// Keys of 1 to 17 bytes put a byte at every place of the hash's eight-byte steps: in whole
// words and in the tail.
constexpr std::size_t kLongestKey = 17;

// A key of `length` bytes with `byte` at `position` and digits elsewhere.
std::string KeyWith(std::size_t length, std::size_t position, char byte) {
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key += static_cast<char>('0' + i % 10);
  key[position] = byte;
  return key;
}

struct BytePair {
  char first;
  char second;
  bool oneRecord;  // the keys that differ only in these bytes are one key
};

// "0x61 / 0x41" for failure messages: the bytes may be unprintable.
std::string Shown(const BytePair& pair) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X / 0x%02X", static_cast<unsigned char>(pair.first),
                static_cast<unsigned char>(pair.second));
  return text;
}

// Checks each pair at every place of keys of every length: one record and one hash for the
// same key, two records and two hashes for different ones.
void ExpectIndexKeepsPairs(const std::vector<BytePair>& pairs) {
  for (std::size_t length = 1; length <= kLongestKey; ++length) {
    for (std::size_t position = 0; position < length; ++position) {
      IndexedKeys keys;
      for (const BytePair& pair : pairs) {
        const std::string first = KeyWith(length, position, pair.first);
        const std::string second = KeyWith(length, position, pair.second);
        const std::size_t firstRecord = keys.FindOrAdd(first);
        EXPECT_EQ(pair.oneRecord, keys.FindOrAdd(second) == firstRecord)
            << Shown(pair) << " at " << position << " of " << length;
        EXPECT_EQ(pair.oneRecord, RecordIndex::HashOf(first) == RecordIndex::HashOf(second))
            << Shown(pair) << " at " << position << " of " << length;
      }
    }
  }
}

TEST(RecordIndexCaseTest, LettersFoldAndNothingElseDoes) {
  std::vector<BytePair> pairs;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    pairs.push_back({letter, static_cast<char>(letter - 'a' + 'A'), true});
  }
  // The bytes just outside the letter ranges differ from their partners by the same bit.
  pairs.push_back({'`', '@', false});
  pairs.push_back({'{', '[', false});
  // The comparison folds ASCII letters only, in every code page: accented letters of the
  // upper half, and their partners with the letter bit taken away, stay apart.
  pairs.push_back({'\xE0', '\xC0', false});
  pairs.push_back({'\xFA', '\xDA', false});
  pairs.push_back({'\xE1', 'a', false});
  pairs.push_back({'\xC1', 'A', false});
  for (const BytePair& pair : pairs) {
    EXPECT_EQ(pair.oneRecord, SameBytesIgnoringCase(std::string(1, pair.first), std::string(1, pair.second)))
        << Shown(pair);
  }
  ExpectIndexKeepsPairs(pairs);
}

TEST(RecordIndexCaseTest, HashAndComparisonAgreeForEveryByte) {
  // Every byte against the one that differs from it in the letter bit (0x20): the index must
  // join them exactly when the comparison does.
  std::vector<BytePair> pairs;
  for (int byte = 0; byte < 0x100; ++byte) {
    const std::string first(1, static_cast<char>(byte));
    const std::string second(1, static_cast<char>(byte ^ 0x20));
    if (byte & 0x20) pairs.push_back({first[0], second[0], SameBytesIgnoringCase(first, second)});
  }
  ExpectIndexKeepsPairs(pairs);
}

TEST(RecordIndexCaseTest, EachOfSeveralKeysFoldsAlone) {
  EXPECT_EQ(RecordIndex::HashOf("Software\\Northwind", "InstallPath", "HKEY_LOCAL_MACHINE"),
            RecordIndex::HashOf("SOFTWARE\\northwind", "installpath", "hkey_local_machine"));
  EXPECT_NE(RecordIndex::HashOf("Software\\Northwind", "Path@", "HKLM"),
            RecordIndex::HashOf("Software\\Northwind", "Path`", "HKLM"));
}

TEST_F(ReaderTest, AFileLoggedInAnotherCaseIsCountedOnOneRecord) {
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"C:\\APP\\A.DLL", "c:\\app\\a.dll"},
      {"C:\\Program Files\\Northwind Traders\\Shared\\Library.dll",
       "c:\\PROGRAM FILES\\northwind traders\\SHARED\\library.DLL"},
      {"C:\\Program Files\\Northwind Traders\\Shared\\Library.dll",
       "C:\\Program Files\\Northwind Traders\\Shared\\LIBRARY.dll"},  // only the tail differs
      {"C:\\APP\\Longer Name Than Eight\\x", "C:\\APP\\LONGER NAME THAN EIGHT\\X"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, Read(LogBytes({"*** 1", "Title: T", std::string("File Copy: ") + c.first + " | one", "*** 2",
                                std::string("File Copy: ") + c.second + " | two"})));
    ASSERT_EQ(1u, log.files.size()) << c.second;
    EXPECT_EQ(c.first, log.files[0].path) << c.second;
    EXPECT_EQ(2u, log.files[0].sharedCount) << c.second;
  }
}

}  // namespace
}  // namespace dellwyn::testing
