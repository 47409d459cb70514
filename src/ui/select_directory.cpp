#include "ui/select_directory.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "control_ids.h"
#include "helpers/directory.h"
#include "rtl/file_utils.h"
#include "rtl/scoped.h"
#include "rtl/strings.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/message_boxes.h"

namespace {

constexpr char kParentEntry[] = "[..]";

// A folder as the field shows it: without its trailing backslash, but for a drive's root.
std::string AsShown(const std::string& folder) {
  return IsDriveRoot(folder) ? folder : ExcludeTrailingBackslash(folder);
}

std::string CurrentDriveRoot() {
  char current[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof current, current);
  if (length < sizeof current && StartsWithDrive(std::string_view(current, length)))
    return std::string(current, 2) + "\\";
  return "C:\\";
}

bool LessIgnoringCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; }

class TSelectDirDlg : public TForm {
public:
  explicit TSelectDirDlg(HWND owner) {
    CreateForm({"TSelectDirDlg", "Select Directory", 360, 292, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                WS_EX_DLGMODALFRAME, GetSysColor(COLOR_BTNFACE), owner});
    const HWND h = Handle();
    nameLabel_ = std::make_unique<TLabel>(h, -1, "Directory name:", Bounds{8, 8, 0, 0}, TLabel::Style{});
    name_ = std::make_unique<TEdit>(h, kIdPickerName, "", Bounds{8, 24, 344, 21});
    pathLabel_ = std::make_unique<TLabel>(h, -1, "Folders in:", Bounds{8, 54, 0, 0}, TLabel::Style{});
    path_ = std::make_unique<TLabel>(h, kIdPickerPath, "", Bounds{70, 54, 282, 14}, TLabel::Style{});
    folders_ = std::make_unique<TGenericControl>(
        h, "ListBox", kIdPickerFolders, Bounds{8, 72, 344, 150},
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE);
    drivesLabel_ = std::make_unique<TLabel>(h, -1, "Drives:", Bounds{8, 234, 0, 0}, TLabel::Style{});
    drives_ = std::make_unique<TGenericControl>(h, "ComboBox", kIdPickerDrives, Bounds{52, 230, 120, 200},
                                                WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    ok_ = std::make_unique<TButton>(h, kIdPickerOk, "OK", Bounds{190, 258, 77, 25}, Glyph::None);
    cancel_ = std::make_unique<TButton>(h, kIdPickerCancel, "Cancel", Bounds{275, 258, 77, 25}, Glyph::None);
    SetDefaultButton(ok_.get());
    SetCancelButton(cancel_.get());
    FillDrives();
  }

  void Navigate(const std::string& folder) {
    current_ = IncludeTrailingBackslash(folder);
    path_->SetText(current_);
    std::vector<std::string> names;
    Listing listing(current_ + "*");
    for (bool more = listing.HasItem(); more; more = listing.Next()) {
      const WIN32_FIND_DATAA& found = listing.Item();
      const std::string entry = found.cFileName;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry != "." && entry != "..")
        names.push_back(entry);
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    HWND list = folders_->Handle();
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (!IsDriveRoot(current_)) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kParentEntry));
    for (const std::string& entry : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    name_->SetText(AsShown(current_));
    const std::string drive = UpperCaseAscii(current_.substr(0, 2));
    SendMessageA(drives_->Handle(), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(drive.c_str()));
  }

  const std::string& Chosen() const { return chosen_; }

protected:
  void Command(int id, int code) override {
    if (id == kIdPickerOk && code == BN_CLICKED) Confirm();
    if (id == kIdPickerCancel && code == BN_CLICKED) SetModalResult(mrCancel);
    if (id == kIdPickerFolders && code == LBN_SELCHANGE) {
      std::string entry = SelectedEntry();
      if (!entry.empty()) name_->SetText(AsShown(Resolve(entry)));
    }
    if (id == kIdPickerFolders && code == LBN_DBLCLK) {
      std::string entry = SelectedEntry();
      if (!entry.empty()) Navigate(Resolve(entry));
    }
    if (id == kIdPickerDrives && code == CBN_SELCHANGE) {
      char drive[8] = {};
      const LRESULT index = SendMessageA(drives_->Handle(), CB_GETCURSEL, 0, 0);
      if (index >= 0 && SendMessageA(drives_->Handle(), CB_GETLBTEXTLEN, index, 0) < 8) {
        SendMessageA(drives_->Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(drive));
        Navigate(std::string(drive) + "\\");
      }
    }
  }

private:
  void FillDrives() {
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if (!(mask & (1u << i))) continue;
      const char drive[3] = {static_cast<char>('A' + i), ':', 0};
      SendMessageA(drives_->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive));
    }
  }

  std::string SelectedEntry() const {
    const LRESULT index = SendMessageA(folders_->Handle(), LB_GETCURSEL, 0, 0);
    if (index < 0) return std::string();
    std::string text(static_cast<size_t>(SendMessageA(folders_->Handle(), LB_GETTEXTLEN, index, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(SendMessageA(folders_->Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }

  // A name from the list or the field, taken against the folder shown.
  std::string Resolve(const std::string& name) const {
    if (name == kParentEntry) return FullPath(current_ + "..");
    const bool absolute = StartsWithDrive(name) || (!name.empty() && name[0] == '\\');
    return FullPath(absolute ? name : current_ + name);
  }

  void Confirm() {
    const std::string typed = TrimControls(name_->Text());
    const std::string folder = AsShown(typed.empty() ? current_ : Resolve(typed));
    if (!IsDirectory(folder)) {
      if (ShowMessageBox(kCreateDirectoryQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      MakePath(folder);  // a failure passes silently: the path box shows what was chosen
    }
    chosen_ = folder;
    SetModalResult(mrOk);
  }

  std::unique_ptr<TLabel> nameLabel_, pathLabel_, path_, drivesLabel_;
  std::unique_ptr<TEdit> name_;
  std::unique_ptr<TGenericControl> folders_, drives_;
  std::unique_ptr<TButton> ok_, cancel_;
  std::string current_, chosen_;
};

}  // namespace

bool SelectDirectory(HWND owner, std::string& folder) {
  TSelectDirDlg dialog(owner);
  const std::string start = TrimControls(folder);
  dialog.Navigate(!start.empty() && IsDirectory(start) ? FullPath(IncludeTrailingBackslash(start)) : CurrentDriveRoot());
  if (dialog.ShowModal() != mrOk) return false;
  folder = dialog.Chosen();
  return true;
}
