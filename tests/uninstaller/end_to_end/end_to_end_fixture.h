// What every end-to-end story starts from: a scratch area of its own, and in it the directory
// of the application "Demo Writer" that holds the installation's log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dellwyn_runs_win32.h"
#include "expectations_win32.h"
#include "installation.h"
#include "scratch_area_win32.h"
#include "test_programs_win32.h"

namespace dellwyn::testing {

class EndToEndTest : public ::testing::Test {
 protected:
  ScratchArea area;
  const std::string app = area / "Demo Writer";
  const std::string log = app + "\\INSTALL.LOG";
  Installation install{area, log};
};

}  // namespace dellwyn::testing
