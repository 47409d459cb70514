// The uninstall window: lists what will be removed, removes it on Start with a result
// beside each item, then offers only Close. Closing after a complete removal starts the
// self-removal script.
#pragma once
#include <memory>
#include <string>

#include "ui/controls.h"
#include "ui/form.h"
#include "uninstall/removal.h"

class TUninstDlg : public TForm, private RemovalHost {
public:
  // The product folder is the one the uninstaller runs from.
  explicit TUninstDlg(std::string programFolder);

  std::unique_ptr<TImage> Image1;
  std::unique_ptr<TLabel> Label2, Label3;
  std::unique_ptr<TLabel> ItemText[kStepCount], ItemResult[kStepCount];
  std::unique_ptr<TBevel> Bevel1;
  std::unique_ptr<TButton> StartBtn, ExitBtn, CloseBtn;

  // Set by the removal run: true when no known product file is left.
  bool FilesRemoved = false;

  void StartBtnClick();
  void ExitBtnClick();

protected:
  void FormCreate() override;
  bool FormCloseQuery() override;
  void Command(int id, int code) override;

private:
  void StepStarted(RemovalStep step) override;
  void StepFinished(RemovalStep step, const std::string& result) override;

  std::string programFolder_;
};
