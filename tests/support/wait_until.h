// Waiting for what another process does, by polling.
#pragma once
#include <windows.h>

// Polls until predicate() is true or the time is up; returns the last result.
template <typename Predicate>
bool WaitUntil(Predicate predicate, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (predicate()) return true;
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
}
