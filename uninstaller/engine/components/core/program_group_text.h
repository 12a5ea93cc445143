// The texts the program manager gives over DDE: the list of its groups, and for each group
// a text of lines separated by CR LF. The first line describes the group and begins with its
// name in double quotes; every further line that begins with a double quote is an item: its
// name in double quotes, a comma, its command line in double quotes, then fields not used.
//
// Deletions are remembered by marks in the texts themselves: a deleted item's line and a
// deleted group's text begin with "*" instead of the double quote, so they match nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dellwyn {

// The most a reply of the program manager is taken with.
constexpr std::size_t kDdeReplyCapacity = 16384;

// The text of a reply: its bytes up to the terminating zero, or all of them when it has none.
std::string ReplyText(const std::string& data);

// The group names of the "GROUPS" reply: lines end at a CR; CRs and LFs between lines are
// skipped.
std::vector<std::string> GroupNamesOf(const std::string& list);

// The name of the group, or none when the text is marked deleted or its name has no
// closing quote on the first line.
std::optional<std::string> GroupNameOf(const std::string& groupText);

// An item line of a group text: where it begins, and its two quoted fields.
struct GroupItemLine {
  std::size_t start = 0;
  std::string name;
  std::string command;
};

// The item lines after the first line that begin with a double quote and have a complete
// name and command field, in order. A line whose fields are not complete is passed over.
std::vector<GroupItemLine> ItemLinesOf(const std::string& groupText);

// True when no line after the first begins with a double quote; the text is then marked as
// a deleted group.
bool MarkGroupIfEmpty(std::string& groupText);

}  // namespace dellwyn
