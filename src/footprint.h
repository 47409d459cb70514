// Every name the setup leaves on the machine and the uninstaller looks for, in one place.
// File systems and the registry compare these without regard to case; where the two roles
// spell a name differently, both spellings are kept as they are written on the machine.
#pragma once

namespace footprint {

inline constexpr char kProductName[] = "Oxbarrow";
inline constexpr char kPublisher[] = "Ambergrove";  // as the version resource and the package's entry name it
inline constexpr char kProductExe[] = "Oxbarrow.exe";
inline constexpr char kUninstallerExe[] = "UnInstal.exe";
inline constexpr char kSetupExeName[] = "SETUP.EXE";  // the name that selects the setup role
inline constexpr char kManifestName[] = "setup.ini";
inline constexpr char kHelpPage[] = "doc\\English\\contents.htm";
inline constexpr char kDefaultDestination[] = "C:\\Program Files\\Ambergrove\\Oxbarrow";
inline constexpr char kFallbackDestination[] = "C:\\Oxbarrow\\";
inline constexpr char kSelfRemovalScript[] = "xa376$$.bat";
// Put beside the script in its folder; the script's first line deletes it.
inline constexpr char kSelfRemovalStartedMark[] = "xa376$$.run";

// Product settings, written by the product itself (current user).
inline constexpr char kSettingsKey[] = "\\Software\\Ambergrove\\Fernlight";
inline constexpr char kLastRunPathValue[] = "LastRunPath";

// Uninstall entry (local machine): written by the setup, deleted by the uninstaller.
inline constexpr char kUninstallKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Oxbarrow";
inline constexpr char kUninstallKeyAsRemoved[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\oxbarrow";
inline constexpr char kDisplayNameValue[] = "DisplayName";
inline constexpr char kUninstallStringValue[] = "UninstallString";

// The user's shell folders (current user).
inline constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kDesktopValue[] = "Desktop";
inline constexpr char kProgramsValue[] = "Programs";

// Shortcuts, as the setup writes them (relative to the desktop or Programs folder) ...
inline constexpr char kDesktopLink[] = "Oxbarrow.lnk";
inline constexpr char kDesktopLinkDescription[] = "Oxbarrow";
inline constexpr char kProgramGroup[] = "Oxbarrow";
inline constexpr char kGroupProductLink[] = "Oxbarrow\\Oxbarrow.lnk";
inline constexpr char kGroupProductDescription[] = "Oxbarrow application";
inline constexpr char kGroupHelpLink[] = "Oxbarrow\\Help.lnk";
inline constexpr char kGroupHelpDescription[] = "Oxbarrow Help (English)";
inline constexpr char kGroupUninstallLink[] = "Oxbarrow\\UnInstall.lnk";
inline constexpr char kGroupUninstallDescription[] = "Oxbarrow UnInstaller";
// ... and as the uninstaller removes them.
inline constexpr char kDesktopLinkAsRemoved[] = "oxbarrow.lnk";
inline constexpr char kProgramGroupAsRemoved[] = "oxbarrow";

}  // namespace footprint
