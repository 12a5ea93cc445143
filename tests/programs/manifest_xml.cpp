/*
 * Parses bytes with MSXML's DOM document and flattens every element into one list, in document
 * order, for ParsedXml::Find to search. ParseXml creates the parser and loads the text converted
 * to UTF-16. On success it walks the tree with Collect, which records each element's local name,
 * namespace, text and attributes before descending into its children. On failure it keeps the
 * parser's reason. Narrow, Widen and TakeString convert between BSTR and UTF-8, and TakeString
 * frees each string it takes from a getter.
 */
#include "manifest_xml.h"

#include <windows.h>
#include <objbase.h>
#include <msxml2.h>

namespace testing_support {
namespace {

// IXMLDOMDocument's interface id, as msxml2.h documents it (mingw's headers declare no
// __uuidof for it).
const IID kDomDocumentInterface = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// A null or empty BSTR gives an empty string. The length comes from SysStringLen, so the
// conversion does not stop at an embedded null.
std::string Narrow(BSTR text) {
  if (!text) return {};
  const int length = SysStringLen(text);
  if (length == 0) return {};
  // The first call only measures the UTF-8 size; the second call fills a string of exactly that
  // size.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &result[0], size, nullptr, nullptr);
  return result;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // The same two-pass measure-then-fill scheme as Narrow, in the other direction.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size);
  return result;
}

// Takes a BSTR out of a getter and frees it.
template <typename Getter>
std::string TakeString(Getter get) {
  // A getter that sets nothing leaves value null, which Narrow turns into an empty string.
  BSTR value = nullptr;
  get(&value);
  std::string result = Narrow(value);
  SysFreeString(value);
  return result;
}

void Collect(IXMLDOMNode* node, std::vector<XmlElement>& elements) {
  DOMNodeType type = NODE_INVALID;
  node->get_nodeType(&type);
  // Only element nodes are recorded, but every node's children are walked, so the elements under
  // the document node are reached. A parent is pushed before its descendants, which gives document
  // order.
  if (type == NODE_ELEMENT) {
    XmlElement element;
    element.name = TakeString([&](BSTR* v) { node->get_baseName(v); });
    element.namespaceUri = TakeString([&](BSTR* v) { node->get_namespaceURI(v); });
    element.text = TakeString([&](BSTR* v) { node->get_text(v); });
    IXMLDOMNamedNodeMap* attributes = nullptr;
    if (SUCCEEDED(node->get_attributes(&attributes)) && attributes) {
      long count = 0;
      attributes->get_length(&count);
      for (long i = 0; i < count; ++i) {
        IXMLDOMNode* attribute = nullptr;
        if (FAILED(attributes->get_item(i, &attribute)) || !attribute) continue;
        // Attributes are keyed by their full node name, while the element keeps only its local
        // name.
        const std::string name = TakeString([&](BSTR* v) { attribute->get_nodeName(v); });
        element.attributes[name] = TakeString([&](BSTR* v) { attribute->get_text(v); });
        attribute->Release();
      }
      attributes->Release();
    }
    elements.push_back(element);
  }
  IXMLDOMNodeList* children = nullptr;
  // A node whose children cannot be had ends the walk for that branch only; its siblings are still
  // visited.
  if (FAILED(node->get_childNodes(&children)) || !children) return;
  long count = 0;
  children->get_length(&count);
  for (long i = 0; i < count; ++i) {
    IXMLDOMNode* child = nullptr;
    if (SUCCEEDED(children->get_item(i, &child)) && child) {
      Collect(child, elements);
      child->Release();
    }
  }
  children->Release();
}

}  // namespace

std::vector<XmlElement> ParsedXml::Find(const std::string& name, const std::string& namespaceUri) const {
  std::vector<XmlElement> found;
  for (const XmlElement& element : elements) {
    // Both the local name and the namespace must match exactly, so an element in no namespace
    // matches only an empty uri.
    if (element.name == name && element.namespaceUri == namespaceUri) found.push_back(element);
  }
  return found;
}

ParsedXml ParseXml(const std::string& bytes) {
  ParsedXml parsed;
  CoInitialize(nullptr);
  CLSID documentClass;
  IXMLDOMDocument* document = nullptr;
  // Version 3.0 is asked for by ProgID. If it is missing or cannot be created, the result carries
  // this error and wellFormed stays false.
  if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)) ||
      FAILED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, kDomDocumentInterface,
                              reinterpret_cast<void**>(&document)))) {
    parsed.error = "no XML parser";
    return parsed;
  }
  // Loading is synchronous, with no validation and no fetching of external resources. The result
  // is therefore known when loadXML returns and depends only on the given bytes.
  document->put_async(VARIANT_FALSE);
  document->put_validateOnParse(VARIANT_FALSE);
  document->put_resolveExternals(VARIANT_FALSE);
  // The declaration says UTF-8 of bytes; loadXML takes the text itself.
  std::string text = bytes;
  // A leading UTF-8 byte order mark is dropped, since the text is handed over already decoded
  // rather than as bytes.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  BSTR source = SysAllocString(Widen(text).c_str());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(source, &loaded);
  SysFreeString(source);
  // Only a VARIANT_TRUE result counts as well-formed; the HRESULT of loadXML is not consulted.
  if (loaded == VARIANT_TRUE) {
    parsed.wellFormed = true;
    Collect(document, parsed.elements);
  } else {
    IXMLDOMParseError* error = nullptr;
    if (SUCCEEDED(document->get_parseError(&error)) && error) {
      parsed.error = TakeString([&](BSTR* v) { error->get_reason(v); });
      error->Release();
    }
    // This keeps error non-empty whenever wellFormed is false, even when the parser gives no
    // reason.
    if (parsed.error.empty()) parsed.error = "not well-formed";
  }
  document->Release();
  return parsed;
}

}  // namespace testing_support
