// The programs of the build tree that an end-to-end installation puts in place: each built
// beside its own tests and found through its path in the build tree (seen through Wine's
// drive for the Unix root, or brought into a sealed prefix: tests/support/build_tree_file.h).
#pragma once

#include <string>

namespace dellwyn::testing {

// Records every command line it is started with (call_recorder.cpp).
std::string CallRecorderProgram();
// The self-registering library and program of the component tests: they leave marks.
std::string ComponentLibrary();
std::string ComponentProgram();
// The service of the component tests: runs until it is stopped, two minutes at most.
std::string TestServiceProgram();
// logdump.exe, for the preview of an uninstall.
std::string LogDumpProgram();

}  // namespace dellwyn::testing
