// The setup window: the product pane, the path box, Install, Update and Exit, and the log
// of a run. The run itself lives in setup_run; this window is its host. It owns the
// completion dialog that follows a successful run.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "setup/setup_run.h"
#include "setup/win03.h"
#include "ui/controls.h"
#include "ui/directory_edit.h"
#include "ui/form.h"
#include "ui/memo.h"

// What a failed run says, once the log is complete.
inline constexpr char kSetupWarning[] =
    "Warning: an error occured during setup. Please, see the log window for details.";

class TForm1 : public TForm, public SetupHost {
public:
  // Runs install from `distributionFolder`; `keepOpen` keeps the window open after the
  // completion dialog. The defaults serve a window that is only looked at.
  explicit TForm1(std::string distributionFolder = {}, bool keepOpen = false);
  ~TForm1() override;

  std::unique_ptr<TPanel> Panel1;
  std::unique_ptr<TButton> InstallBtn, UpGradeBtn, ExitBtn;
  std::unique_ptr<TDirectoryEdit> DirectoryEdit1;
  std::unique_ptr<TLabel> Label17;
  std::unique_ptr<TMemo> Memo1;
  std::unique_ptr<TProgressBar> ProgressBar1;
  std::unique_ptr<TImage> Image2, Image1;
  std::unique_ptr<TLabel> Label1, Label18, Label19, Label20;
  // One label per utility: Label2 .. Label16, Label21, Label22 (Label9 hidden).
  std::vector<std::unique_ptr<TLabel>> UtilityLabels;
  // Created hidden after the window and kept, so its choices carry over between runs.
  std::unique_ptr<TForm3> Form3;

  void FormCreate() override;
  void DirectoryEdit1Exit();
  void InstallBtnClick() { RunSetup(SetupMode::Install); }
  void UpGradeBtnClick() { RunSetup(SetupMode::Update); }
  void ExitBtnClick() { Close(); }
  // A run into the path box's destination, then what its outcome asks for: the completion
  // sequence after success, the warning after a failure. True when it succeeded.
  bool RunSetup(SetupMode mode);
  // After a failed run: the warning box with the text, then the focus on the log.
  virtual void ShowWarning(const std::string& text);
  // After a successful run: the completion dialog, then the window closes unless it was
  // asked to stay open.
  virtual void CompleteSetup(SetupMode mode, const std::string& destination);

  // SetupHost. The run's steps reach the controls in this order: at its start the path box
  // is disabled, the log shown, Install disabled, the log cleared, Update and Exit disabled;
  // at its end the path box, Update, Install and Exit are enabled again (also when it stops
  // on an error). The corrected destination goes into the path box.
  void RunStarted() override;
  void DestinationCorrected(const std::string& destination) override { DirectoryEdit1->SetText(destination); }
  void AddLogLine(const std::string& line) override { Memo1->Add(line); }
  void AppendToLastLogLine(const std::string& word) override { Memo1->AppendToLast(word); }
  void SetProgressMax(int max) override { ProgressBar1->SetMax(max); }
  // The bar follows the run in the log's batches: under Wine each change of the control
  // costs about as much as copying a small file.
  void SetProgress(int position) override { progress_ = position; }
  void ProcessMessages() override;
  // Asks with OK (go on) and Cancel (back to the window), Cancel first.
  bool GoOnWithoutRoom(const std::string& question) override;
  void RunEnded() override;

protected:
  // Closing is refused while a run has the buttons disabled.
  bool FormCloseQuery() override { return ExitBtn->Enabled(); }
  void Command(int id, int code) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  struct Placed {
    TControl* control;
    Bounds bounds;
  };
  void Layout();
  void Scroll(int bar, int request);
  // Brings the log and the bar up to date with the run: before a box the user must answer,
  // and at its end.
  void ShowRunState();

  const std::string distributionFolder_;
  const bool keepOpen_;
  std::vector<Placed> content_;  // everything above the panel, in pixels while not scrolled
  int scrollX_ = 0, scrollY_ = 0;
  int progress_ = 0;  // the run's position, handed to the bar with the log
  DWORD lastPump_ = 0;
};
