#include "setup/win01.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "control_ids.h"
#include "footprint.h"
#include "program_start.h"
#include "rtl/registry.h"
#include "rtl/strings.h"
#include "setup/distribution_seal.h"
#include "setup/setup_window_rules.h"
#include "ui/application.h"
#include "ui/artwork.h"
#include "ui/colors.h"
#include "ui/message_boxes.h"

namespace {

constexpr int kClientWidth = 782;
constexpr int kClientHeight = 563;
constexpr int kPanelHeight = 49;
constexpr DWORD kPumpInterval = 50;  // ms between two passes over the queue during a run

const char* const kUtilities[] = {
    "- Ping - checks whether a host answers, and how fast",
    "- Trace Route - shows every hop on the way to a host",
    "- Sentries - watches your servers and rings when one stops answering",
    "- Sweeper - finds the live machines in an address range",
    "- Endpoint Scanner - lists the open TCP ports of a host",
    "- Domain Lookup - resolves names and addresses through DNS",
    "- Whois - asks the registries who holds a domain or network",
    "- Finger - queries the user information service of a host",
    "- Time Sync - sets your clock from network time sources",
    "- Datagram Probe - tests UDP services through firewalls",
    "- Sieve - filters and searches captured log files",
    "- Mail Notifier - tells you when new mail arrives",
    "- Postman - sends messages and files from the command line",
    "- Throughput Meter - measures the speed of your connection",
    "- Interfaces - shows adapters, addresses and routes",
    "- Connections - lists the open connections of this computer",
    "- Web Inspector - fetches headers and checks web servers",
};
// The eighth utility's label (Label9 of the layout) is there but hidden.
constexpr int kHiddenUtility = 7;

}  // namespace

TForm1::TForm1(std::string distributionFolder, bool keepOpen)
    : distributionFolder_(std::move(distributionFolder)), keepOpen_(keepOpen) {
  CreateForm({"TForm1", "Oxbarrow Setup", kClientWidth, kClientHeight, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN,
              WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW, kBlack});
  const HWND form = Handle();

  // Created in tab order: the panel with its controls, then the log and the progress bar.
  Panel1 = std::make_unique<TPanel>(form, kIdPanel, Bounds{0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight});
  const HWND panel = Panel1->Handle();
  InstallBtn = std::make_unique<TButton>(panel, kIdInstall, "&Install", Bounds{396, 14, 97, 27}, Glyph::Install);
  UpGradeBtn = std::make_unique<TButton>(panel, kIdUpdate, "&Update", Bounds{500, 14, 97, 27}, Glyph::Update);
  DirectoryEdit1 = std::make_unique<TDirectoryEdit>(panel, kIdDestination, kIdDestinationBrowse,
                                                    footprint::kDefaultDestination, Bounds{112, 16, 257, 20});
  ExitBtn = std::make_unique<TButton>(panel, kIdExit, "&Exit", Bounds{644, 14, 97, 27}, Glyph::Exit);
  Label17 = std::make_unique<TLabel>(panel, kIdDestinationLabel, "Destination Path :", Bounds{16, 20, 0, 0},
                                     TLabel::Style{});
  AddHint(*InstallBtn, "setup program overwrite all old files");
  AddHint(*UpGradeBtn, "setup program overwrite only program and documentation files and leave all your settings");

  Memo1 = std::make_unique<TMemo>(form, kIdLog, Bounds{500, 215, 240, 101}, kAqua, kNavy);
  ProgressBar1 = std::make_unique<TProgressBar>(form, kIdProgress, Bounds{500, 319, 239, 9});

  const TLabel::Style aqua{kAqua, kBlack, false, false};
  const TLabel::Style white{kWhite, kBlack, false, false};
  Label1 = std::make_unique<TLabel>(form, kIdUtilitiesHeading, "Oxbarrow brings together these network utilities:",
                                    Bounds{24, 134, 0, 0}, TLabel::Style{kAqua, kBlack, true, false});
  for (int i = 0; i < 17; ++i) {
    auto label = std::make_unique<TLabel>(form, kIdUtilityFirst + i, kUtilities[i], Bounds{32, 152 + 16 * i, 0, 0}, aqua);
    if (i == kHiddenUtility) label->SetVisible(false);
    UtilityLabels.push_back(std::move(label));
  }
  Label18 = std::make_unique<TLabel>(
      form, kIdDescription,
      "Oxbarrow is a collection of network utilities for administrators and curious users alike: "
      "watch your servers, find the machines on your network and look behind names and ports.",
      Bounds{24, 72, 745, 41}, TLabel::Style{kWhite, kBlack, false, true});
  Label18->SetVisible(false);
  Label19 = std::make_unique<TLabel>(
      form, kIdRedistributionNote,
      "If you would like to put Oxbarrow on a CD-ROM or a web site of your own, please contact Ambergrove first.",
      Bounds{24, 440, 0, 0}, white);
  Label20 = std::make_unique<TLabel>(form, kIdRightsNotice, "Oxbarrow (c) Ambergrove. All rights reserved.",
                                     Bounds{24, 472, 0, 0}, aqua);
  Image1 = std::make_unique<TImage>(form, kIdProductPicture, Bounds{496, 184, 250, 149}, PaintProductPicture);
  Image2 = std::make_unique<TImage>(form, kIdBanner, Bounds{0, 0, kClientWidth, 132}, PaintBanner);

  // The log and the bar lie over the product picture, so they are drawn above it.
  SetWindowPos(ProgressBar1->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(Memo1->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(Panel1->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (HWND window : {Memo1->Handle(), ProgressBar1->Handle(), Image1->Handle()})
    SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | WS_CLIPSIBLINGS);

  // Where everything above the panel sits while nothing is scrolled, in device pixels as
  // created, so scrolling keeps the scaled layout.
  auto place = [&](TControl* control) {
    RECT rect = {};
    GetWindowRect(control->Handle(), &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    content_.push_back({control, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}});
  };
  for (TControl* control : std::initializer_list<TControl*>{Image2.get(), Image1.get(), Memo1.get(), ProgressBar1.get(),
                                                            Label1.get(), Label18.get(), Label19.get(), Label20.get()})
    place(control);
  for (auto& label : UtilityLabels) place(label.get());
  RunCreateHandler();
  Form3 = std::make_unique<TForm3>(form);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  {
    TRegistry reg(HKEY_CURRENT_USER, KEY_READ);
    if (reg.OpenKey(footprint::kSettingsKey, false) && reg.ValueExists(footprint::kLastRunPathValue))
      DirectoryEdit1->SetText(ExtractFilePath(reg.ReadString(footprint::kLastRunPathValue)));
  }
  RECT outer;
  GetWindowRect(Handle(), &outer);
  if (ShouldMaximize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outer.right - outer.left,
                     outer.bottom - outer.top)) {
    // A resizable frame, which may scroll what does not fit, maximised.
    SetWindowLongPtrA(Handle(), GWL_STYLE, GetWindowLongPtrA(Handle(), GWL_STYLE) | WS_THICKFRAME);
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & ~WS_EX_DLGMODALFRAME);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetShowCommand(SW_SHOWMAXIMIZED);
  }
}

void TForm1::DirectoryEdit1Exit() { DirectoryEdit1->SetText(::NormalizeDestination(DirectoryEdit1->Text())); }

bool TForm1::RunSetup(SetupMode mode) {
  // The box goes first, as in the run's first step: the focus leaving it normalises it, and
  // the run starts from what it then holds.
  DirectoryEdit1->SetEnabled(false);
  progress_ = ProgressBar1->Position();
  SetupOutcome outcome;
  try {
    outcome =
        ::RunSetup(*this, {distributionFolder_, DirectoryEdit1->Text(), mode, ProgramFile(), ProgramListDigest()});
  } catch (...) {
    // The log shows every line before the error box does.
    ShowRunState();
    throw;
  }
  ShowRunState();
  if (outcome.succeeded)
    CompleteSetup(mode, outcome.destination);
  else if (!outcome.wentBack)
    ShowWarning(kSetupWarning);
  return outcome.succeeded;
}

void TForm1::ShowRunState() {
  Memo1->Flush();
  if (ProgressBar1->Position() != progress_) ProgressBar1->SetPosition(progress_);
}

void TForm1::RunStarted() {
  DirectoryEdit1->SetEnabled(false);
  Memo1->SetVisible(true);
  ProgressBar1->SetVisible(true);
  InstallBtn->SetEnabled(false);
  Memo1->Clear();
  UpGradeBtn->SetEnabled(false);
  ExitBtn->SetEnabled(false);
}

void TForm1::RunEnded() {
  DirectoryEdit1->SetEnabled(true);
  UpGradeBtn->SetEnabled(true);
  InstallBtn->SetEnabled(true);
  ExitBtn->SetEnabled(true);
}

void TForm1::ProcessMessages() {
  // A pass over the queue costs about a sixth of a small file's copy under Wine (paints and
  // the display's events included); twenty passes a second keep the window responsive (an
  // answer within a tenth of a second reads as at once) for a hundredth of a run of small files.
  const DWORD now = GetTickCount();
  if (now - lastPump_ < kPumpInterval) return;
  lastPump_ = now;
  if (Memo1->FlushIfDue()) ShowRunState();
  Application.ProcessMessages();
}

bool TForm1::GoOnWithoutRoom(const std::string& question) {
  return ShowMessageBox(question, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

void TForm1::ShowWarning(const std::string& text) {
  ShowMessageBox(text, MB_OK);
  Memo1->SetFocus();
}

void TForm1::CompleteSetup(SetupMode mode, const std::string& destination) {
  Form3->FinishSetup(mode, destination);
  if (!keepOpen_) Close();
}

void TForm1::Command(int id, int code) {
  if (code == BN_CLICKED) {
    if (id == kIdInstall) InstallBtnClick();
    if (id == kIdUpdate) UpGradeBtnClick();
    if (id == kIdExit) ExitBtnClick();
  }
  if (id == kIdDestination && code == kPathBoxExit) DirectoryEdit1Exit();
}

void TForm1::Layout() {
  RECT client;
  GetClientRect(Handle(), &client);
  const int panelHeight = Scale(kPanelHeight);
  const int contentWidth = Scale(kClientWidth);
  const int contentHeight = Scale(kClientHeight - kPanelHeight);
  const int visibleHeight = client.bottom - panelHeight;

  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  scrollX_ = std::max(0, std::min(scrollX_, contentWidth - static_cast<int>(client.right)));
  scrollY_ = std::max(0, std::min(scrollY_, contentHeight - visibleHeight));
  info.nMax = contentWidth - 1;
  info.nPage = static_cast<UINT>(std::max(0L, client.right));
  info.nPos = scrollX_;
  SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
  info.nMax = contentHeight - 1;
  info.nPage = static_cast<UINT>(std::max(0, visibleHeight));
  info.nPos = scrollY_;
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);

  HDWP moves = BeginDeferWindowPos(static_cast<int>(content_.size()) + 1);
  for (const Placed& placed : content_) {
    const Bounds& b = placed.bounds;
    int width = b.width;
    if (placed.control == Image2.get()) width = std::max<int>(client.right, contentWidth);  // aligned to the top
    moves = DeferWindowPos(moves, placed.control->Handle(), nullptr, b.left - scrollX_, b.top - scrollY_, width,
                           b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  moves = DeferWindowPos(moves, Panel1->Handle(), nullptr, -scrollX_, client.bottom - panelHeight,
                         std::max<int>(client.right, contentWidth), panelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  EndDeferWindowPos(moves);
}

void TForm1::Scroll(int bar, int request) {
  SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), bar, &info);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= Scale(16); break;
    case SB_LINEDOWN: position += Scale(16); break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    default: return;
  }
  (bar == SB_HORZ ? scrollX_ : scrollY_) = position;
  Layout();
}

LRESULT TForm1::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      // The panel stays at the bottom (moving sideways with the rest, so that every button
      // can be reached), the banner spans the width, the rest scrolls.
      if (!content_.empty()) Layout();
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
  }
  return TForm::WndProc(msg, wParam, lParam);
}
