/*
 * Builds the uninstall window and carries its button clicks through to the removal. Start hands
 * the window itself to RunRemoval, which reports each step back through StepStarted and
 * StepFinished, so the list follows the run. The outcome of the run is kept in FilesRemoved, and
 * FormCloseQuery reads it later to decide whether the self-removal script is started.
 */
#include "uninstall/uninstal.h"

#include "control_ids.h"
#include "ui/artwork.h"
#include "ui/colors.h"
#include "uninstall/self_removal.h"

namespace {
constexpr COLORREF kResultGreen = kGreen;
constexpr COLORREF kResultRed = RGB(255, 0, 0);
// Indexed by RemovalStep, like kItemTops, so both must keep the order of the steps: index 1 is the
// desktop icon, drawn at top 79.
constexpr const char* kItemCaptions[kStepCount] = {"Program group ...", "Icon from desktop ...",
                                                   "Program registry keys ...", "Program files ..."};
constexpr int kItemTops[kStepCount] = {60, 79, 97, 116};
}  // namespace

TUninstDlg::TUninstDlg(std::string programFolder) : programFolder_(std::move(programFolder)) {
  CreateForm({"TUninstDlg", "UnInstall", 468, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
              GetSysColor(COLOR_BTNFACE)});
  const HWND h = Handle();
  // Buttons first: their creation order is the tab order (Start, Cancel, Close).
  StartBtn = std::make_unique<TButton>(h, kIdStart, "&Start", Bounds{172, 161, 109, 27}, Glyph::Start);
  ExitBtn = std::make_unique<TButton>(h, kIdCancel, "Cancel", Bounds{308, 161, 109, 27}, Glyph::Cancel);
  CloseBtn = std::make_unique<TButton>(h, kIdClose, "&Close", Bounds{244, 161, 109, 27}, Glyph::Close);
  // Close spans 244 to 353 and overlaps both Start (172 to 281) and Cancel (308 to 417), so it
  // stays hidden until StartBtnClick has hidden those two.
  CloseBtn->SetVisible(false);
  Image1 = std::make_unique<TImage>(h, kIdSidePicture, Bounds{14, 9, 118, 180}, PaintSidePicture);
  Label2 = std::make_unique<TLabel>(h, kIdIntro, "This program will deinstall Oxbarrow from your computer.",
                                    Bounds{168, 12, 0, 0}, TLabel::Style{});
  Label3 = std::make_unique<TLabel>(h, kIdComponents, "The following components will be removed:",
                                    Bounds{168, 29, 0, 0}, TLabel::Style{});
  for (int i = 0; i < kStepCount; ++i) {
    // Sized to their texts: a running step's caption grows while it is bold.
    ItemText[i] = std::make_unique<TLabel>(h, kIdItem1Text + i, kItemCaptions[i], Bounds{173, kItemTops[i], 0, 0},
                                           TLabel::Style{});
    TLabel::Style result;
    result.textColor = kResultGreen;
    ItemResult[i] = std::make_unique<TLabel>(h, kIdItem1Result + i, "Item", Bounds{293, kItemTops[i], 0, 0}, result);
  }
  Bevel1 = std::make_unique<TBevel>(h, kIdSeparator, Bounds{143, 147, 314, 2});
  SetDefaultButton(StartBtn.get());
  SetCancelButton(ExitBtn.get());
  // Must come last: FormCreate clears the result labels, which have to exist by then.
  RunCreateHandler();
}

void TUninstDlg::FormCreate() {
  for (auto& label : ItemResult) label->SetText("");
  FilesRemoved = false;
}

void TUninstDlg::Command(int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == kIdStart) StartBtnClick();
  if (id == kIdCancel) ExitBtnClick();
  if (id == kIdClose) Close();  // the Close button has no handler of its own
}

void TUninstDlg::ExitBtnClick() { Close(); }

void TUninstDlg::StartBtnClick() {
  ExitBtn->SetEnabled(false);
  StartBtn->SetEnabled(false);
  const bool removed = RunRemoval(*this, programFolder_);
  ExitBtn->SetVisible(false);
  StartBtn->SetVisible(false);
  CloseBtn->SetVisible(true);
  // Set only once the run has returned. Until then it is false, so closing the window or
  // cancelling before Start leaves the uninstaller and the folder in place.
  FilesRemoved = removed;
}

void TUninstDlg::StepStarted(RemovalStep step) { ItemText[step]->SetBold(true); }

void TUninstDlg::StepFinished(RemovalStep step, const std::string& result) {
  ItemResult[step]->SetText(result);
  ItemText[step]->SetBold(false);
  // Results are created green, so only a failure needs a new colour.
  if (IsFailureResult(step, result)) ItemResult[step]->SetTextColor(kResultRed);
}

bool TUninstDlg::FormCloseQuery() {
  // The script waits for this process to end, so it can be started while the window is still open.
  // Closing is not refused when files were left behind.
  if (FilesRemoved) StartSelfRemoval(programFolder_);
  return true;
}
