#include "setup/win01.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  CreateForm({"TForm1", "Oxbarrow Setup", 782, 563, WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, RGB(0, 0, 0)});
  FormCreate();
}
