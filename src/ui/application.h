// The windowing application: the message loop, the error box for exceptions that end an
// event handler, and the program's plain message boxes, all captioned with the title.
#pragma once
#include <windows.h>

#include <string>

class TForm;

class TApplication {
public:
  // Keeps the title and loads the common controls the program uses.
  void Initialize(std::string title);
  const std::string& Title() const { return title_; }
  HINSTANCE Instance() const { return GetModuleHandleA(nullptr); }

  TForm* MainForm() const { return mainForm_; }

  // Makes `mainForm` the main window, shows it and runs the message loop until it closes.
  void Run(TForm& mainForm);
  // Lets every pending message through, then returns.
  void ProcessMessages();
  // Translates and dispatches one message, giving dialog keys (Tab, Enter, Esc, Alt+letter)
  // to the window the message belongs to.
  void Dispatch(MSG& msg);

  // For use inside a catch block: shows the caught error in the error box.
  void HandleException();
  // Modal error box: error icon, one OK button, the title as caption.
  void ShowErrorBox(const std::string& message);
  // Plain modal message box owned by the active window, the title as caption.
  int ShowMessageBox(const std::string& text, UINT flags = MB_OK);

private:
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication Application;

// The error box's text: the message with a full stop appended when its last character sorts
// after the full stop in the code page ("File not found" gets one, "...'x'" does not).
std::string ErrorBoxText(std::string message);
