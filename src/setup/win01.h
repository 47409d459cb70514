// The setup window: the product pane, the path box, Install, Update and Exit, and the log
// of a run. The run itself lives in setup_run; this window is its host.
#pragma once
#include <memory>
#include <vector>

#include "setup/setup_run.h"
#include "ui/controls.h"
#include "ui/directory_edit.h"
#include "ui/form.h"
#include "ui/memo.h"

class TForm1 : public TForm, public SetupHost {
public:
  TForm1();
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

  void FormCreate() override;
  void DirectoryEdit1Exit();
  void InstallBtnClick() { RunSetup(SetupMode::Install); }
  void UpGradeBtnClick() { RunSetup(SetupMode::Update); }
  void ExitBtnClick() { Close(); }
  bool RunSetup(SetupMode mode);

  // SetupHost
  std::string DestinationText() override;
  void SetDestinationText(const std::string& text) override;
  void NormalizeDestination() override { DirectoryEdit1Exit(); }
  void EnablePathBox(bool enabled) override { DirectoryEdit1->SetEnabled(enabled); }
  void EnableInstall(bool enabled) override { InstallBtn->SetEnabled(enabled); }
  void EnableUpdate(bool enabled) override { UpGradeBtn->SetEnabled(enabled); }
  void EnableExit(bool enabled) override { ExitBtn->SetEnabled(enabled); }
  void ShowLog() override;
  void ClearLog() override { Memo1->Clear(); }
  void AddLogLine(const std::string& line) override { Memo1->Add(line); }
  void AppendToLastLogLine(const std::string& word) override { Memo1->AppendToLast(word); }
  void SetProgressMax(int max) override { ProgressBar1->SetMax(max); }
  // The bar follows the run in the log's batches: under Wine each change of the control
  // costs about as much as copying a small file.
  void SetProgress(int position) override { progress_ = position; }
  void ProcessMessages() override;
  void ShowWarning(const std::string& text) override;
  void CompleteSetup(SetupMode mode, const std::string& destination) override;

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
  // Brings the log and the bar up to date with the run.
  void ShowRunState();

  std::vector<Placed> content_;  // everything above the panel, in pixels while not scrolled
  int scrollX_ = 0, scrollY_ = 0;
  int progress_ = 0;  // the run's position, handed to the bar with the log
  DWORD lastPump_ = 0;
};

extern TForm1* Form1;
