// The program's boxes: the error box that shows an error which ended an event handler, and
// plain message boxes. Each carries the application's title as its caption and belongs to
// the active window (else the main window while it shows).
#pragma once
#include <windows.h>

#include <string>

// The caption of every box, and the window a box belongs to when none is active.
void SetBoxCaption(std::string caption);
void SetBoxFallbackOwner(HWND mainWindow);

// For use inside a catch block: shows the caught error in the error box.
void HandleException();
// Modal error box: error icon, one OK button.
void ShowErrorBox(const std::string& message);
// Plain modal message box; returns the button pressed.
int ShowMessageBox(const std::string& text, UINT flags = MB_OK);

// The error box's text: the message with a full stop appended when its last character sorts
// after the full stop in the code page ("File not found" gets one, "...'x'" does not).
std::string ErrorBoxText(std::string message);
