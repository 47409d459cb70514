/*
 * Keeps one path for the whole process, empty until SetTestDir stores one.
 */
#include "test_folder.h"

static std::string g_testDir;

std::string TestDir() { return g_testDir; }

void SetTestDir(const std::string& dir) { g_testDir = dir; }
