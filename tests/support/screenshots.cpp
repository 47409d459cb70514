/*
 * Copies a window's part of the screen into memory and writes it out as a 24-bit bitmap file.
 * SaveScreenshot takes its pixels from CaptureScreen, and both describe them with ImageHeader, so
 * the layout read from the screen is the layout the file declares.
 */
#include "screenshots.h"

#include "files.h"
#include "program_under_test.h"
#include "rtl/scoped.h"

namespace {

BITMAPINFOHEADER ImageHeader(int width, int height) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A positive height means the rows run bottom up.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  return header;
}

}  // namespace

ScreenImage CaptureScreen(HWND window) {
  RECT rect, screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(window, &rect);
  IntersectRect(&rect, &rect, &screenRect);  // a maximised window's frame lies off the screen
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const ScopedWindowDC screen(nullptr);
  const ScopedMemoryDC memory(screen.Get());
  const ScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  {
    // The inner block ends the selection before GetDIBits, which requires a bitmap that is not
    // selected into a device context.
    const ScopedSelectObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  }

  BITMAPINFOHEADER header = ImageHeader(width, height);
  // Rounds a row up to a multiple of four bytes: 5 pixels take 15 bytes, and 18 with its low two
  // bits cleared gives 16.
  const DWORD stride = ((width * 3) + 3) & ~3u;
  ScreenImage image{width, height, std::string(stride * height, '\0')};
  // The bare header can pass as a BITMAPINFO because 24-bit pixels need no colour table.
  GetDIBits(screen.Get(), bitmap.Get(), 0, height, image.pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
            DIB_RGB_COLORS);
  return image;
}

void SaveScreenshot(HWND window, const std::string& name) {
  Sleep(500);  // let the window finish painting
  const ScreenImage image = CaptureScreen(window);
  const BITMAPINFOHEADER header = ImageHeader(image.width, image.height);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(image.pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += image.pixels;
  std::string folder = BuildDir() + "screenshots\\";
  // CreateDirectoryA makes one level at a time, so this folder comes before the build's own; one
  // that exists already is no matter.
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string otherBuild = OtherBuildUnderTest();
  if (!otherBuild.empty()) {
    // A run against another build's SETUP.EXE keeps its pictures apart, under that build's name.
    folder += otherBuild + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  WriteFileBytes(folder + name + ".bmp", bytes);
}
