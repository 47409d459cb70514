/*
 * Builds the controls of a modal dialog and runs it on demand. FinishSetup presets two of the
 * boxes, waits in ShowModal, then reads the three choices and passes them to CarryOutCompletion;
 * Command's part is to end that wait. The choices live in the check boxes themselves, so they can
 * be read back after the dialog has closed.
 */
#include "setup/win03.h"

#include "control_ids.h"
#include "setup/completion.h"
#include "ui/message_boxes.h"
#include "ui/artwork.h"

TForm3::TForm3(HWND owner) {
  CreateForm({"TForm3", "Setup complete", 386, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
              GetSysColor(COLOR_BTNFACE), owner});
  const HWND h = Handle();
  // Created in tab order: Finish, then the three choices.
  ExitBtn = std::make_unique<TButton>(h, kIdFinish, " &Finish", Bounds{204, 161, 109, 27}, Glyph::Finish);
  CheckBox1 = std::make_unique<TCheckBox>(h, kIdDesktopIcon, "Put Oxbarrow icon to Desktop", Bounds{152, 24, 193, 17}, false);
  CheckBox2 = std::make_unique<TCheckBox>(h, kIdProgramGroup, "Create Oxbarrow program group", Bounds{152, 44, 193, 17}, false);
  CheckBox3 = std::make_unique<TCheckBox>(h, kIdRunNow, "Run Oxbarrow now", Bounds{152, 80, 193, 17}, true);
  Image1 = std::make_unique<TImage>(h, kIdSidePicture, Bounds{14, 9, 118, 180}, PaintSidePicture);
  Bevel1 = std::make_unique<TBevel>(h, kIdSeparator, Bounds{141, 147, 236, 2});
  SetDefaultButton(ExitBtn.get());
  RunCreateHandler();
}

void TForm3::FinishSetup(SetupMode mode, const std::string& destination) {
  // CheckBox3 is not preset here: it starts ticked in the constructor and then keeps what the user
  // last chose.
  CheckBox1->SetChecked(mode == SetupMode::Install);
  CheckBox2->SetChecked(mode == SetupMode::Install);
  SetActiveControl(*ExitBtn);  // Enter and Space finish, whatever had the focus last time
  ShowModal();  // closed by Finish or from its frame, the choices are carried out alike
  const CompletionChoices choices{CheckBox1->Checked(), CheckBox2->Checked(), CheckBox3->Checked()};
  const std::string runError = CarryOutCompletion(choices, destination);
  // An empty string means there is nothing to report.
  if (!runError.empty()) ShowMessageBox(runError, MB_OK);
}

void TForm3::Command(int id, int code) {
  // Ticking a box needs no code here, because the control records its own state.
  if (id == kIdFinish && code == BN_CLICKED) SetModalResult(mrOk);
}
