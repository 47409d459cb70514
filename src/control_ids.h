// Control ids of the program's windows. They are stable: tests and UI automation find the
// controls by them (window classes: TForm1 setup window, TForm3 completion dialog,
// TUninstDlg uninstall window).
#pragma once

enum ControlId : int {
  // TForm1, the setup window
  kIdBanner = 100,         // Image2
  kIdProductPicture,       // Image1
  kIdUtilitiesHeading,     // Label1
  kIdUtilityFirst,         // Label2 .. Label16, Label21, Label22 follow in that order
  kIdUtilityLast = kIdUtilityFirst + 16,
  kIdDescription,          // Label18
  kIdRedistributionNote,   // Label19
  kIdRightsNotice,         // Label20
  kIdLog,                  // Memo1
  kIdProgress,             // ProgressBar1
  kIdPanel,                // Panel1
  kIdDestinationLabel,     // Label17
  kIdDestination,          // DirectoryEdit1
  kIdDestinationBrowse,    // the path box's folder-picker button
  kIdInstall,              // InstallBtn
  kIdUpdate,               // UpGradeBtn
  kIdExit,                 // ExitBtn

  // TForm3, the completion dialog
  kIdSidePicture = 200,    // Image1 (also the uninstall window's)
  kIdDesktopIcon,          // CheckBox1
  kIdProgramGroup,         // CheckBox2
  kIdRunNow,               // CheckBox3
  kIdSeparator,            // Bevel1 (also the uninstall window's)
  kIdFinish,               // ExitBtn

  // TUninstDlg, the uninstall window
  kIdIntro = 300,          // Label2
  kIdComponents,           // Label3
  kIdItem1Text,            // Item1Text .. Item4Text
  kIdItem2Text,
  kIdItem3Text,
  kIdItem4Text,
  kIdItem1Result,          // Item1Result .. Item4Result
  kIdItem2Result,
  kIdItem3Result,
  kIdItem4Result,
  kIdStart,                // StartBtn
  kIdCancel,               // ExitBtn
  kIdClose,                // CloseBtn

  // the "Select Directory" dialog of the path box
  kIdPickerFolders = 400,  // the folder list
  kIdPickerName,           // the name field
  kIdPickerOk,
  kIdPickerCancel,
  kIdPickerPath,           // the current folder shown above the list
  kIdPickerDrives,         // the drive list
};
