/*
 * Creates the window and runs the message loop; a failed creation is reported and ends the role
 * without a loop.
 */
#include "uninstall/uninstall_role.h"

#include <memory>

#include "ui/application.h"
#include "ui/message_boxes.h"
#include "uninstall/uninstal.h"

void RunUninstallRole(const std::string& productFolder) {
  std::unique_ptr<TUninstDlg> window;
  try {
    window = std::make_unique<TUninstDlg>(productFolder);
  } catch (...) {
    HandleException();
    return;
  }
  Application.Run(*window);
}
