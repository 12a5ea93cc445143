// The built-in status report as a management system reads it, written out line by line with
// its indentation, independently of how the program composes it.
#pragma once

#include <string>

#include "log/core/install_log.h"

namespace dellwyn {

// The log of the product every report test reports on, with the report's file name.
inline InstallLog ChronelLog(const std::string& mifName) {
  // Only the report name comes from the caller. The other four values are the ones the library
  // tests expect in the fake's recorded call.
  InstallLog log;
  log.mifName = mifName;
  log.manufacturer = "Marlet Solutions";
  log.product = "Chronel Sign Controller";
  log.version = "2.10";
  log.serialNumber = "CH-0042";
  return log;
}

// The eight values are in the order of the template's placeholders %1% to %8%. Passing "%1%" to
// "%8%" gives back the built-in template itself.
struct ExpectedFields {
  std::string manufacturer;
  std::string product;
  std::string version;
  std::string serialNumber;
  std::string job;
  std::string date;
  std::string status;
  std::string description;
};

// Each nesting level indents two spaces further. job is used twice: as the name of the fifth
// ComponentID attribute, whose value is the date, and with "Status" appended as the second group's
// name. An empty description still gives the line VALUE = "".
inline std::string ExpectedReport(const ExpectedFields& f) {
  const std::string lines[] = {
      "START COMPONENT",
      "  NAME = \"WORKSTATION\"",
      "  START GROUP",
      "    NAME = \"ComponentID\"",
      "    ID = 1",
      "    CLASS = \"DMTF|ComponentID|1.0\"",
      "    START ATTRIBUTE",
      "      NAME = \"Manufacturer\"",
      "      ID = 1",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.manufacturer + "\"",
      "    END ATTRIBUTE",
      "    START ATTRIBUTE",
      "      NAME = \"Product\"",
      "      ID = 2",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.product + "\"",
      "    END ATTRIBUTE",
      "    START ATTRIBUTE",
      "      NAME = \"Version\"",
      "      ID = 3",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.version + "\"",
      "    END ATTRIBUTE",
      "    START ATTRIBUTE",
      "      NAME = \"Serial Number\"",
      "      ID = 4",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.serialNumber + "\"",
      "    END ATTRIBUTE",
      "    START ATTRIBUTE",
      "      NAME = \"" + f.job + "\"",
      "      ID = 5",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.date + "\"",
      "    END ATTRIBUTE",
      "  END GROUP",
      "  START GROUP",
      "    NAME = \"" + f.job + "Status\"",
      "    ID = 2",
      "    CLASS = \"MICROSOFT|JOBSTATUS|1.0\"",
      "    START ATTRIBUTE",
      "      NAME = \"Status\"",
      "      ID = 1",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.status + "\"",
      "    END ATTRIBUTE",
      "    START ATTRIBUTE",
      "      NAME = \"Description\"",
      "      ID = 2",
      "      ACCESS = READ-ONLY",
      "      STORAGE = SPECIFIC",
      "      TYPE = STRING(255)",
      "      VALUE = \"" + f.description + "\"",
      "    END ATTRIBUTE",
      "  END GROUP",
      "END COMPONENT",
  };
  // Every line, the last one included, ends in CR LF, so the report ends with a line break and has
  // no other separator.
  std::string report;
  for (const std::string& line : lines) report += line + "\r\n";
  return report;
}

}  // namespace dellwyn
