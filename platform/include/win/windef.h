// Basic types of the Windows API stand-in.
//
// Names, types, widths and constants follow the real API, so the upper layers
// compile unchanged against it and against this stand-in. Everything that
// carries a pointer (window longs, WPARAM, LPARAM, LRESULT) is pointer-sized, as
// on Windows. The one deliberate difference: handles are 32-bit values of their
// own types rather than pointers (see below).
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using ATOM = WORD;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using CHAR = char;
using WCHAR = char16_t;  // UTF-16, as on Windows
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;

// Pointer-sized, as on Windows in either width.
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Handles. On Windows each kind is its own pointer type (HWND, HICON, ...), so
// one kind never passes for another; here each is its own class around a 32-bit
// value handed out by the platform and never reused while the process lives, so
// records such as NOTIFYICONDATAA keep their published layout. Like the pointers
// they stand for, they start out null, take 0 or nullptr, test as a bool,
// compare, and convert to and from integers only by an explicit cast. HANDLE and
// HGDIOBJ take any handle (or any GDI object) as void* would.
namespace stand_in {

struct AnyKind {};
struct GdiKind {};

template <class Kind>
class Handle {
  struct Null;

 public:
  constexpr Handle() = default;
  // Only nullptr and the literal 0 convert to a member pointer, as only they
  // convert to a pointer.
  constexpr Handle(int Null::*) {}
  template <std::integral T>
  constexpr explicit Handle(T value) : value_(static_cast<std::uint32_t>(value)) {}
  // Any handle widens to HANDLE, any GDI object to HGDIOBJ; the way back is a cast.
  template <class Other>
  requires(std::is_same_v<Kind, AnyKind> ||
           (std::is_same_v<Kind, GdiKind> &&
            std::is_base_of_v<GdiKind, Other>)) constexpr Handle(Handle<Other> other)
      : value_(other.Value()) {}
  template <class Other>
  requires(std::is_same_v<Other, AnyKind> ||
           std::is_same_v<Other, GdiKind>) constexpr explicit Handle(Handle<Other> other)
      : value_(other.Value()) {}

  constexpr explicit operator bool() const { return value_ != 0; }
  template <std::integral T>
  constexpr explicit operator T() const {
    return static_cast<T>(value_);
  }
  constexpr std::uint32_t Value() const { return value_; }

  friend constexpr bool operator==(Handle, Handle) = default;
  friend constexpr auto operator<=>(Handle, Handle) = default;

 private:
  std::uint32_t value_ = 0;
};

struct WindowKind {};
struct IconKind {};
struct MenuKind {};
struct InstanceKind {};
struct DcKind {};
struct FontKind : GdiKind {};
struct BrushKind : GdiKind {};
struct ResourceKind {};
struct GlobalKind {};
struct WindowStationKind {};

}  // namespace stand_in

using HANDLE = stand_in::Handle<stand_in::AnyKind>;
using HWND = stand_in::Handle<stand_in::WindowKind>;
using HICON = stand_in::Handle<stand_in::IconKind>;
using HCURSOR = HICON;  // one type on Windows too
using HMENU = stand_in::Handle<stand_in::MenuKind>;
using HINSTANCE = stand_in::Handle<stand_in::InstanceKind>;
using HMODULE = HINSTANCE;  // one type on Windows too
using HDC = stand_in::Handle<stand_in::DcKind>;
using HGDIOBJ = stand_in::Handle<stand_in::GdiKind>;
using HFONT = stand_in::Handle<stand_in::FontKind>;
using HBRUSH = stand_in::Handle<stand_in::BrushKind>;
using HRSRC = stand_in::Handle<stand_in::ResourceKind>;
using HGLOBAL = stand_in::Handle<stand_in::GlobalKind>;
using HWINSTA = stand_in::Handle<stand_in::WindowStationKind>;
static_assert(sizeof(HWND) == 4 && sizeof(HICON) == 4, "handles stay 32-bit");
static_assert(std::is_trivially_copyable_v<HWND>, "handles copy as plain values");

using COLORREF = DWORD;  // 0x00BBGGRR
using LCID = DWORD;
using LCTYPE = DWORD;

#define WINAPI
#define CALLBACK

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

inline constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
  return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
inline constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

inline constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) {
  return static_cast<LRESULT>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// MAKEINTRESOURCE: small integers travel in a name pointer.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
