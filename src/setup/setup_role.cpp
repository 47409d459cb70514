#include "setup/setup_role.h"

#include <memory>

#include "setup/win01.h"
#include "ui/application.h"
#include "ui/message_boxes.h"

bool IsKeepOpen(const std::vector<std::string>& arguments) { return arguments.size() == 1 && arguments[0] == "/t"; }

void RunSetupRole(const std::string& distributionFolder, const std::vector<std::string>& arguments) {
  std::unique_ptr<TForm1> window;
  try {
    window = std::make_unique<TForm1>(distributionFolder, IsKeepOpen(arguments));
  } catch (...) {
    HandleException();
    return;
  }
  Application.Run(*window);
}
