// Owners of the system's resources. Each releases what it holds when it goes out of scope,
// however the scope ends, so no other code closes, releases or deletes anything by hand.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <string>

// Owns one value of a kind the traits describe: which values hold nothing, how one is freed.
template <typename Traits>
class ScopedResource {
public:
  using Value = typename Traits::Value;
  explicit ScopedResource(Value value = nullptr) : value_(value) {}
  ~ScopedResource() { Reset(); }
  ScopedResource(const ScopedResource&) = delete;
  ScopedResource& operator=(const ScopedResource&) = delete;
  // Handed on whole: the one it came from then holds nothing.
  ScopedResource(ScopedResource&& other) noexcept : value_(other.Release()) {}
  ScopedResource& operator=(ScopedResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  bool Valid() const { return Traits::Holds(value_); }
  Value Get() const { return value_; }
  void Reset(Value value = nullptr) {
    if (Valid()) Traits::Free(value_);
    value_ = value;
  }
  // Hands the value over to a new owner; this one then holds nothing.
  Value Release() {
    const Value value = value_;
    value_ = nullptr;
    return value;
  }

private:
  Value value_;
};

// A kernel object (file, process, thread); either "no handle" value holds nothing.
struct KernelHandleTraits {
  using Value = HANDLE;
  static bool Holds(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Free(HANDLE handle) { CloseHandle(handle); }
};
using ScopedHandle = ScopedResource<KernelHandleTraits>;

// Memory the system allocated for us with LocalAlloc (a security descriptor built from
// its text form, a text the system made).
struct LocalMemoryTraits {
  using Value = HLOCAL;
  static bool Holds(HLOCAL memory) { return memory != nullptr; }
  static void Free(HLOCAL memory) { LocalFree(memory); }
};
using ScopedLocalMemory = ScopedResource<LocalMemoryTraits>;

// An open registry key.
struct RegKeyTraits {
  using Value = HKEY;
  static bool Holds(HKEY key) { return key != nullptr; }
  static void Free(HKEY key) { RegCloseKey(key); }
};
using ScopedRegKey = ScopedResource<RegKeyTraits>;

// A GDI object of ours (pen, brush, font, bitmap), deleted once it is no longer selected.
template <typename Object>
struct GdiObjectTraits {
  using Value = Object;
  static bool Holds(Object object) { return object != nullptr; }
  static void Free(Object object) { DeleteObject(object); }
};
template <typename Object>
using ScopedGdiObject = ScopedResource<GdiObjectTraits<Object>>;

// A folder listing (FindFirstFile and its successors), closed however the loop over it ends.
class Listing {
public:
  explicit Listing(const std::string& pattern) : handle_(FindFirstFileA(pattern.c_str(), &data_)) {
    // An empty match is a complete listing; any other failure is not.
    if (handle_ == INVALID_HANDLE_VALUE) ranToEnd_ = GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  ~Listing() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  bool HasItem() const { return handle_ != INVALID_HANDLE_VALUE && !done_; }
  const WIN32_FIND_DATAA& Item() const { return data_; }
  // Moves on; false at the end. RanToEnd tells whether that was the listing's real end.
  bool Next() {
    if (FindNextFileA(handle_, &data_)) return true;
    done_ = true;
    ranToEnd_ = GetLastError() == ERROR_NO_MORE_FILES;
    return false;
  }
  bool RanToEnd() const { return ranToEnd_; }

private:
  WIN32_FIND_DATAA data_ = {};
  HANDLE handle_;
  bool done_ = false;
  bool ranToEnd_ = false;
};

// The component object system for this thread, from construction to the end of the scope.
class ScopedComApartment {
public:
  ScopedComApartment() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ScopedComApartment() {
    if (initialized_) CoUninitialize();
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

private:
  bool initialized_;
};

// A COM interface pointer; released once.
template <typename Interface>
class ScopedComPtr {
public:
  ScopedComPtr() = default;
  ~ScopedComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ScopedComPtr(const ScopedComPtr&) = delete;
  ScopedComPtr& operator=(const ScopedComPtr&) = delete;

  Interface* operator->() const { return pointer_; }
  // Where a creating call stores the pointer; the holder must be empty.
  void** Receive() { return reinterpret_cast<void**>(&pointer_); }

private:
  Interface* pointer_ = nullptr;
};

// Selects an object into a device context and puts the previous one back.
class ScopedSelectObject {
public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() { SelectObject(dc_, previous_); }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The device context of a window's client area (of the screen for no window).
class ScopedWindowDC {
public:
  explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDC() { ReleaseDC(window_, dc_); }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;

  HDC Get() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
};

// An off-screen device context compatible with another one.
class ScopedMemoryDC {
public:
  explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~ScopedMemoryDC() { DeleteDC(dc_); }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;

  HDC Get() const { return dc_; }

private:
  HDC dc_;
};
