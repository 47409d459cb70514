// What the completion dialog's choices do once it is closed: the desktop shortcut, the
// program group with its three shortcuts, and the start of the product.
#pragma once
#include <string>

struct CompletionChoices {
  bool desktopIcon = false;
  bool programGroup = false;
  bool runNow = false;
};

// Carries out the choices for a destination folder (ending with a backslash). Shortcut
// problems pass silently, except that a failure to create the shell's link object raises.
// Returns the text to show when the product could not be started ("Error : " and the
// system's text for the reason), or an empty text.
std::string CarryOutCompletion(const CompletionChoices& choices, const std::string& destination);
