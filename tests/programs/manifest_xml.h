// An application manifest parsed by the system's XML parser (MSXML), flattened into the
// elements it holds, so that tests can ask what it declares.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct XmlElement {
  std::string name;       // local name, without a prefix
  std::string namespaceUri;
  std::map<std::string, std::string> attributes;
  std::string text;       // the text of the element and its descendants

  // The attribute's value, "" when the element has none of that name.
  std::string Attribute(const std::string& attributeName) const {
    auto found = attributes.find(attributeName);
    return found == attributes.end() ? std::string() : found->second;
  }
};

struct ParsedXml {
  bool wellFormed = false;
  std::string error;      // the parser's reason when not well-formed
  std::vector<XmlElement> elements;  // in document order

  // The elements of that local name and namespace.
  std::vector<XmlElement> Find(const std::string& name, const std::string& namespaceUri) const;
};

ParsedXml ParseXml(const std::string& bytes);

}  // namespace testing_support
