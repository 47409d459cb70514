// The setup window.
#pragma once
#include "ui/form.h"

class TForm1 : public TForm {
public:
  TForm1();
};

extern TForm1* Form1;
