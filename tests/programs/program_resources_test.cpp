// What the built programs carry for Windows: their application manifest (resource type 24,
// id 1) and their version information, read back from the .exe files as Windows reads them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "korvel_windows.h"
#include "manifest_xml.h"

namespace {

using testing_support::ParsedXml;
using testing_support::ParseXml;

// The namespaces Find must match: the assembly's own, the one of trustInfo,
// requestedExecutionLevel and windowsSettings, compatibility, and the 2005 DPI setting.
const char kAsmV1[] = "urn:schemas-microsoft-com:asm.v1";
const char kAsmV3[] = "urn:schemas-microsoft-com:asm.v3";
const char kCompatibility[] = "urn:schemas-microsoft-com:compatibility.v1";
const char kDpiAware2005[] = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";

// One row per built program: where its .exe lies, and what its manifest and version resources must
// declare.
struct Program {
  // A Unix path, turned into a Z: drive path by WindowsPath.
  const char* unixPath;
  const char* originalName;
  const char* executionLevel;  // "" for none: the program keeps virtualization
  bool commonControls6;
  const char* dpiAware;        // "" for unaware
  const char* company;
  const char* product;
};

// Only Korvel.exe declares no execution level, only Dellwyn.exe declares DPI awareness, and only
// Korvel.exe and Dellwyn.exe ask for common controls 6.
const Program kPrograms[] = {
    {KORVEL_EXE, "Korvel.exe", "", true, "", "Chronel", "Chronel"},
    {KORVELSEND_EXE, "korvelsend.exe", "asInvoker", false, "", "Chronel", "Chronel"},
    {DELLWYN_EXE, "Dellwyn.exe", "highestAvailable", true, "true", "Marlet Solutions", "Marlet Uninstall"},
    {RESTART_EXE, "_MSRSTRT.EXE", "asInvoker", false, "", "Marlet Solutions", "Marlet Uninstall"},
};

std::string WindowsPath(const std::string& unixPath) {
  // /build/Korvel.exe becomes Z:\build\Korvel.exe. This assumes the Z: drive shows the Unix root.
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// The manifest resource as Windows' loader finds it: type 24 (RT_MANIFEST), id 1.
std::string ReadManifest(const std::string& path) {
  // Loaded as a data file, so the program's code does not run. A file that cannot be loaded gives
  // an empty manifest.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  std::string manifest;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      // The bytes are copied out before FreeLibrary releases the module.
      manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return manifest;
}

// The build's version, "major.minor.patch.tweak", as four numbers.
std::vector<unsigned> BuildVersion() {
  // Parts stay zero when BUILD_VERSION holds fewer than four numbers, and the expectation marks
  // the test failed.
  unsigned parts[4] = {};
  EXPECT_EQ(std::sscanf(BUILD_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]), 4)
      << BUILD_VERSION;
  return {parts[0], parts[1], parts[2], parts[3]};
}

struct VersionResource {
  bool present = false;
  std::vector<unsigned> fileVersion, productVersion;
  DWORD fileType = 0;
  std::string translation;  // "040904E4" form
  // Reads a string of the first translation, "" when missing.
  std::vector<char> data;
  std::string String(const std::string& name) {
    char* value = nullptr;
    UINT length = 0;
    // With name FileVersion and translation 040904E4, the query is
    // \StringFileInfo\040904E4\FileVersion.
    const std::string query = "\\StringFileInfo\\" + translation + "\\" + name;
    if (!VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
    // The length may or may not count the terminating null, so one trailing null is dropped.
    return std::string(value, length > 0 && value[length - 1] == '\0' ? length - 1 : length);
  }
};

VersionResource ReadVersion(const std::string& path) {
  VersionResource version;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  // Zero means there is no version resource, and present stays false.
  if (size == 0) return version;
  version.data.resize(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, version.data.data())) return version;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(version.data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return version;
  // present is true only when the fixed block carries its signature.
  version.present = fixed->dwSignature == VS_FFI_SIGNATURE;
  // Each 32-bit field holds two 16-bit parts, high word first: MS gives major and minor, LS gives
  // patch and tweak.
  version.fileVersion = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                         HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  version.productVersion = {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)};
  version.fileType = fixed->dwFileType;
  WORD* languages = nullptr;
  // The first language and code page pair names the StringFileInfo table, printed as two
  // four-digit hex numbers.
  if (VerQueryValueA(version.data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&languages),
                     &length) && languages && length >= 4) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X%04X", languages[0], languages[1]);
    version.translation = code;
  }
  return version;
}

TEST(ManifestTest, ParserTellsWellFormedFromBroken) {
  EXPECT_TRUE(ParseXml("<a xmlns=\"urn:x\"><b c=\"d\">e</b></a>").wellFormed);
  // An unclosed element, an unterminated attribute value, two root elements and no content at all
  // must each fail.
  for (const char* broken : {"<a><b></a>", "<a c=\"d></a>", "<a></a><b/>", ""}) {
    EXPECT_FALSE(ParseXml(broken).wellFormed) << broken;
  }
  const ParsedXml parsed = ParseXml("<a xmlns=\"urn:x\"><b c=\"d\">e</b></a>");
  ASSERT_EQ(parsed.Find("b", "urn:x").size(), 1u);
  EXPECT_EQ(parsed.Find("b", "urn:x")[0].Attribute("c"), "d");
  EXPECT_EQ(parsed.Find("b", "urn:x")[0].text, "e");
  EXPECT_TRUE(parsed.Find("b", "urn:y").empty());
}

TEST(ManifestTest, EachProgramCarriesItsManifest) {
  const std::vector<std::string> supportedOs = {
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
  };
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.originalName);
    const std::string manifest = ReadManifest(WindowsPath(program.unixPath));
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    const ParsedXml xml = ParseXml(manifest);
    ASSERT_TRUE(xml.wellFormed) << xml.error;
    ASSERT_FALSE(xml.elements.empty());
    // The first element in document order is the root, which must be the asm.v1 assembly.
    EXPECT_EQ(xml.elements[0].name, "assembly");
    EXPECT_EQ(xml.elements[0].namespaceUri, kAsmV1);
    EXPECT_EQ(xml.elements[0].Attribute("manifestVersion"), "1.0");

    const auto levels = xml.Find("requestedExecutionLevel", kAsmV3);
    // A row's empty executionLevel expects neither a requestedExecutionLevel nor any trustInfo
    // element.
    if (*program.executionLevel) {
      ASSERT_EQ(levels.size(), 1u);
      EXPECT_EQ(levels[0].Attribute("level"), program.executionLevel);
      EXPECT_EQ(levels[0].Attribute("uiAccess"), "false");
    } else {
      EXPECT_TRUE(levels.empty()) << "an execution level turns virtualization off";
      EXPECT_TRUE(xml.Find("trustInfo", kAsmV3).empty());
    }

    int commonControls = 0;
    for (const auto& identity : xml.Find("assemblyIdentity", kAsmV1)) {
      auto attribute = [&](const char* name) { return identity.Attribute(name); };
      // Only the Common-Controls dependency is counted and checked; other assemblyIdentity
      // elements are skipped.
      if (attribute("name") != "Microsoft.Windows.Common-Controls") continue;
      ++commonControls;
      EXPECT_EQ(attribute("version"), "6.0.0.0");
      EXPECT_EQ(attribute("type"), "win32");
      EXPECT_EQ(attribute("processorArchitecture"), "x86");
      EXPECT_EQ(attribute("publicKeyToken"), "6595b64144ccf1df");
    }
    EXPECT_EQ(commonControls, program.commonControls6 ? 1 : 0);

    std::vector<std::string> declared;
    for (const auto& os : xml.Find("supportedOS", kCompatibility)) declared.push_back(os.Attribute("Id"));
    // Every program must list the same supported systems, in this order.
    EXPECT_EQ(declared, supportedOs);

    const auto dpi = xml.Find("dpiAware", kDpiAware2005);
    if (*program.dpiAware) {
      ASSERT_EQ(dpi.size(), 1u);
      EXPECT_EQ(dpi[0].text, program.dpiAware);
    } else {
      EXPECT_TRUE(dpi.empty());
      EXPECT_TRUE(xml.Find("windowsSettings", kAsmV3).empty());
    }
  }
}

TEST(VersionInfoTest, EachProgramCarriesTheBuildsVersion) {
  const std::vector<unsigned> build = BuildVersion();
  const std::string dotted = BUILD_VERSION;
  const std::string productText = std::to_string(build[0]) + "." + std::to_string(build[1]);
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.originalName);
    VersionResource version = ReadVersion(WindowsPath(program.unixPath));
    ASSERT_TRUE(version.present);
    EXPECT_EQ(version.fileVersion, build);
    EXPECT_EQ(version.productVersion, build);
    EXPECT_EQ(version.fileType, static_cast<DWORD>(VFT_APP));
    // This is the one translation whose strings String reads.
    EXPECT_EQ(version.translation, "040904E4");
    EXPECT_EQ(version.String("FileVersion"), dotted);
    EXPECT_EQ(version.String("ProductVersion"), productText);
    EXPECT_EQ(version.String("OriginalFilename"), program.originalName);
    EXPECT_EQ(version.String("CompanyName"), program.company);
    EXPECT_EQ(version.String("ProductName"), program.product);
    EXPECT_FALSE(version.String("FileDescription").empty());
  }
}

// The About box shows the same version as Korvel.exe's resources.
TEST(VersionInfoTest, KorvelsAboutBoxShowsTheResourcesVersion) {
  // The main window is made first, so the About box can be read through Windows().
  testing_support::MainWindow();
  VersionResource version = ReadVersion(WindowsPath(KORVEL_EXE));
  ASSERT_TRUE(version.present);
  const std::string productVersion = version.String("ProductVersion");
  ASSERT_FALSE(productVersion.empty());
  const std::string aboutText = testing_support::Windows().aboutBox.Version.Text();
  // The text must start with the version, a space and a newline; what follows is not checked.
  const std::string expectedStart = "Version " + productVersion + " \n";
  EXPECT_EQ(aboutText.compare(0, expectedStart.size(), expectedStart), 0) << aboutText;
}

}  // namespace
