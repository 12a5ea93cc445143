/*
 * Each function returns the path of one program of the build tree, made by BuildTreeFile from the
 * Unix path that a build-time macro gives.
 */
#include "test_programs_win32.h"

#include "../../support/build_tree_file.h"

namespace dellwyn::testing {

using testing_support::BuildTreeFile;

std::string CallRecorderProgram() { return BuildTreeFile(DELLWYN_CALL_RECORDER_UNIX_PATH); }
std::string ComponentLibrary() { return BuildTreeFile(DELLWYN_TEST_COMPONENT_LIBRARY_UNIX_PATH); }
std::string ComponentProgram() { return BuildTreeFile(DELLWYN_TEST_COMPONENT_PROGRAM_UNIX_PATH); }
std::string TestServiceProgram() { return BuildTreeFile(DELLWYN_TEST_SERVICE_UNIX_PATH); }
std::string LogDumpProgram() { return BuildTreeFile(LOGDUMP_UNIX_PATH); }

}  // namespace dellwyn::testing
