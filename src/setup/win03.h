// The completion dialog that follows a successful setup run: desktop icon, program group,
// and starting the product. Created hidden at start-up and kept, so the state of "Run
// Oxbarrow now" carries over from one run to the next. The setup window owns it.
#pragma once
#include <memory>
#include <string>

#include "setup/setup_mode.h"
#include "ui/controls.h"
#include "ui/form.h"

class TForm3 : public TForm {
public:
  explicit TForm3(HWND owner);

  std::unique_ptr<TButton> ExitBtn;
  std::unique_ptr<TCheckBox> CheckBox1, CheckBox2, CheckBox3;
  std::unique_ptr<TImage> Image1;
  std::unique_ptr<TBevel> Bevel1;

  // Presets the choices from the mode, shows the dialog until it is closed (by Finish or
  // from its frame) and carries the choices out.
  void FinishSetup(SetupMode mode, const std::string& destination);

protected:
  void Command(int id, int code) override;
};
