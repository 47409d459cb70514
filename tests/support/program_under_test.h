// Which SETUP.EXE the tests drive: the one of this build tree, or the one another build
// made (the shipped 32-bit program), named by the environment.
#pragma once
#include <string>

// This build tree, where the test programs and their artefacts live.
std::string BuildDir();
// The SETUP.EXE under test: the one the environment variable OX_SETUP_UNDER_TEST names (the
// shipped 32-bit build, say), else the one of this build tree.
std::string BuiltSetupExe();
// The name of the other build's folder when the SETUP.EXE under test is another build's,
// else empty.
std::string OtherBuildUnderTest();
// The sample distribution beside that SETUP.EXE (with its own copy of it and the stand-in
// product), with a trailing backslash.
std::string SampleDist();
// Copies SETUP.EXE into dir under the given file name; returns the full path.
std::string CopySetupAs(const std::string& dir, const std::string& name);
