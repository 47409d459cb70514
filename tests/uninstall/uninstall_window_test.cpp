// The uninstall window created inside the test process: its layout, and how a removal run
// shows in it.
#include <gtest/gtest.h>

#include <memory>

#include "control_ids.h"
#include "footprint.h"
#include "rtl/registry.h"
#include "test_support.h"
#include "ui/controls.h"
#include "product_files.h"
#include "uninstall/uninstal.h"

namespace {

// Each test builds a TUninstDlg in its own process and calls its handlers directly, so fields such
// as FilesRemoved can be read without driving a separate uninstaller.
class UninstallWindow : public testing::Test {
protected:
  static void SetUpTestSuite() { RegisterControlClasses(); }
  void SetUp() override {
    // The redirection must stand before a test runs a removal, because that removal happens in
    // this process and would otherwise look for the group and the icon in the real shell folders.
    folders = std::make_unique<RedirectedShellFolders>(TestDir());
    // Only the path is set here; a test that needs files to remove calls WriteProductFolder first.
    product = TestDir() + "Product\\";
  }
  void TearDown() override { folders.reset(); }
  std::unique_ptr<RedirectedShellFolders> folders;
  std::string product;
};

TEST_F(UninstallWindow, ControlsSitWhereTheLayoutPutsThem) {
  TUninstDlg dialog(product);
  RECT client;
  GetClientRect(dialog.Handle(), &client);
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, 468);
  EXPECT_EQ(client.bottom, 200);
  const struct {
    int id;
    Bounds bounds;  // width 0: sized to its text
  } placements[] = {
      {kIdSidePicture, {14, 9, 118, 180}}, {kIdIntro, {168, 12, 0, 0}},       {kIdComponents, {168, 29, 0, 0}},
      {kIdItem1Text, {173, 60, 0, 0}},     {kIdItem2Text, {173, 79, 0, 0}},   {kIdItem3Text, {173, 97, 0, 0}},
      {kIdItem4Text, {173, 116, 0, 0}},    {kIdItem1Result, {293, 60, 0, 0}}, {kIdItem4Result, {293, 116, 0, 0}},
      {kIdSeparator, {143, 147, 314, 2}},  {kIdStart, {172, 161, 109, 27}},  {kIdCancel, {308, 161, 109, 27}},
      {kIdClose, {244, 161, 109, 27}},
  };
  for (const auto& p : placements) {
    const RECT rect = ChildRect(FindControl(dialog.Handle(), p.id));
    EXPECT_EQ(rect.left, p.bounds.left) << p.id;
    EXPECT_EQ(rect.top, p.bounds.top) << p.id;
    // A text-sized control has only its corner checked: kIdIntro must start at 168,12, whatever
    // size its text gives it. The buttons, the picture and the separator are checked for size too.
    if (p.bounds.width != 0) {
      EXPECT_EQ(rect.right - rect.left, p.bounds.width) << p.id;
      EXPECT_EQ(rect.bottom - rect.top, p.bounds.height) << p.id;
    }
  }
  EXPECT_EQ(WindowText(dialog.Handle()), "UnInstall");
  EXPECT_EQ(dialog.Label2->Text(), "This program will deinstall Oxbarrow from your computer.");
  EXPECT_EQ(dialog.Label3->Text(), "The following components will be removed:");
  const char* captions[] = {"Program group ...", "Icon from desktop ...", "Program registry keys ...",
                            "Program files ..."};
  for (int i = 0; i < kStepCount; ++i) {
    EXPECT_EQ(dialog.ItemText[i]->Text(), captions[i]);
    EXPECT_EQ(dialog.ItemResult[i]->Text(), "");
    EXPECT_EQ(dialog.ItemResult[i]->TextColor(), RGB(0, 128, 0));
  }
  EXPECT_EQ(dialog.StartBtn->Text(), "&Start");
  EXPECT_EQ(dialog.ExitBtn->Text(), "Cancel");
  EXPECT_EQ(dialog.CloseBtn->Text(), "&Close");
  // Close spans 244 to 353 across, over the end of Start (172 to 281) and the beginning of Cancel
  // (308 to 417), so it must stay hidden while those two show.
  EXPECT_FALSE(dialog.CloseBtn->Visible());
  EXPECT_EQ(dialog.DefaultButton(), dialog.StartBtn.get());
  EXPECT_FALSE(dialog.FilesRemoved);
  // Tab order: Start, Cancel (Close is hidden).
  EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), dialog.StartBtn->Handle(), FALSE), dialog.ExitBtn->Handle());
}

TEST_F(UninstallWindow, ShowsResultsInGreenAndFailuresInRedThenOffersOnlyClose) {
  WriteProductFolder(product);
  // Windows refuses to delete a read-only file, which makes the files step fail; the file has to
  // exist before its attribute can be set.
  SetFileAttributesA((product + "RISE.WAV").c_str(), FILE_ATTRIBUTE_READONLY);
  TUninstDlg dialog(product);
  dialog.Show();
  // The handler runs all the steps before it returns, so the results can be read at once.
  dialog.StartBtnClick();
  const char* expected[] = {"Skip (group is absent)", "Skip (icon is absent)", "Ok",
                            "Warning : Cannot delete some files"};
  for (int i = 0; i < kStepCount; ++i) {
    EXPECT_EQ(dialog.ItemResult[i]->Text(), expected[i]);
    // Only index 3, the files step, turns red; a skipped step is no failure and keeps the green it
    // started with.
    EXPECT_EQ(dialog.ItemResult[i]->TextColor(), i == 3 ? RGB(255, 0, 0) : RGB(0, 128, 0)) << i;
  }
  EXPECT_FALSE(dialog.StartBtn->Visible());
  EXPECT_FALSE(dialog.ExitBtn->Visible());
  EXPECT_TRUE(dialog.CloseBtn->Visible());
  EXPECT_FALSE(dialog.FilesRemoved);
  // The handler's results show once it has returned and the window is painted.
  RedrawWindow(dialog.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SaveScreenshot(dialog.Handle(), "uninstall-warning");
}

TEST_F(UninstallWindow, ACompleteRemovalSetsFilesRemoved) {
  WriteProductFolder(product);
  TUninstDlg dialog(product);
  // The window is never shown here: the removal and its results do not depend on it being visible.
  dialog.StartBtnClick();
  EXPECT_TRUE(dialog.FilesRemoved);
  EXPECT_EQ(dialog.ItemResult[3]->Text(), "Ok");
  EXPECT_EQ(dialog.ItemResult[3]->TextColor(), RGB(0, 128, 0));
}

}  // namespace
