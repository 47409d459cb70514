// The windowing application: the common controls, the main window's message loop, and
// letting messages through during a long handler.
#pragma once
#include <string>

class TForm;

class TApplication {
public:
  // Captions the program's boxes with the title and loads the common controls it uses.
  void Initialize(std::string title);
  // Makes `mainForm` the main window, shows it and runs the message loop until it closes.
  void Run(TForm& mainForm);
  // Lets every pending message through, then returns.
  void ProcessMessages();

private:
  bool terminated_ = false;
};

extern TApplication Application;
