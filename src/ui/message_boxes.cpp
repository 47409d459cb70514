/*
 * Shows errors and messages in modal boxes that share a caption and a rule for choosing the owner
 * window.
 */
#include "ui/message_boxes.h"

#include <new>

#include "rtl/exceptions.h"

namespace {

std::string caption;
HWND fallbackOwner = nullptr;

HWND BoxOwner() {
  const HWND active = GetActiveWindow();
  if (active != nullptr) return active;
  return fallbackOwner != nullptr && IsWindow(fallbackOwner) && IsWindowVisible(fallbackOwner) ? fallbackOwner
                                                                                                 : nullptr;
}

}  // namespace

void SetBoxCaption(std::string text) { caption = std::move(text); }

void SetBoxFallbackOwner(HWND mainWindow) { fallbackOwner = mainWindow; }

std::string ErrorBoxText(std::string message) {
  // The cast keeps accented letters, negative as signed char, above the full stop; "d" gets one,
  // ")" does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void HandleException() {
  try {
    // Rethrows the exception being handled to sort it by type; with none in progress, this would
    // terminate the program.
    throw;
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  } catch (const std::bad_alloc&) {
    ShowErrorBox("Out of memory");
  } catch (...) {
    ShowErrorBox("Unexpected error");
  }
}

void ShowErrorBox(const std::string& message) {
  MessageBoxA(BoxOwner(), ErrorBoxText(message).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int ShowMessageBox(const std::string& text, UINT flags) {
  return MessageBoxA(BoxOwner(), text.c_str(), caption.c_str(), flags);
}
