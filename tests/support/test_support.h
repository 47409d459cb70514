// Helpers shared by the tests, one header per concern; this one brings them all in. A fresh
// folder per test, real files, real processes, and windows of other processes found and
// driven through window messages.
#pragma once
#include "child_process.h"
#include "environment.h"
#include "files.h"
#include "installer_packages.h"
#include "lines.h"
#include "program_under_test.h"
#include "recording_volume.h"
#include "registry_views.h"
#include "screenshots.h"
#include "shell_folders.h"
#include "shortcuts.h"
#include "small_volume.h"
#include "stand_in_product.h"
#include "test_folder.h"
#include "wait_until.h"
#include "window_automation.h"
