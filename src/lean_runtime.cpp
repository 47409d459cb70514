// Lean replacements for parts of the C++ run-time that SETUP.EXE would otherwise carry.
// The program is copied into every installation as the uninstaller, so its size counts.
// Linked into the program only; the tests keep the full run-time.
#include <cstdlib>
#include <exception>
#include <new>

#include "rtl/exceptions.h"

// The default terminate handler prints the escaping exception's demangled type name to
// stderr, which a GUI program does not have; it brings the demangler and a printf along.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// The library's own throw helpers raise std::logic_error and its kin, whose code carries a
// second (copy-on-write) string type and its instantiations. Our strings and vectors only
// ever call these few; they raise what the application's error box already knows.
namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_alloc(); }
void __throw_length_error(const char*) { throw std::bad_alloc(); }
void __throw_logic_error(const char* what) { throw Exception(what); }
void __throw_out_of_range_fmt(const char*, ...) { throw Exception("Range check error"); }
}  // namespace std
