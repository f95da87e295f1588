// The debug trace and its hook.
#include "platform/host/debug_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace host {
namespace {

TraceHook& Hook() {
  static TraceHook hook;
  return hook;
}

bool TraceToStandardError() {
#ifdef NDEBUG
  return false;
#else
  static const bool on = [] {
    const char* v = std::getenv("TESSAROCK_TRACE");
    return v != nullptr && v[0] == '1';
  }();
  return on;
#endif
}

// The program writes "%s" for a wide string, as the handheld's C library read it; the C library
// here reads "%s" as a narrow one, so each bare "%s" becomes "%ls" before formatting.
std::wstring WideStringFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    out += *p;
    if (*p != L'%') {
      continue;
    }
    ++p;
    if (*p == L'%') {
      out += *p;
      continue;
    }
    // Flags, width and precision pass unchanged.
    while (*p != L'\0' && std::wcschr(L"-+ #0123456789.*", *p) != nullptr) {
      out += *p++;
    }
    if (*p == L'\0') {
      break;
    }
    if (*p == L's') {
      out += L'l';
    }
    out += *p;
  }
  return out;
}

}  // namespace

TraceHook SetTraceHook(TraceHook hook) {
  TraceHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace host

void DebugTrace(const wchar_t* format, ...) {
  const host::TraceHook& hook = host::Hook();
  const bool toStderr = host::TraceToStandardError();
  if (!hook && !toStderr) {
    return;
  }
  wchar_t line[1024];
  va_list args;
  va_start(args, format);
  const std::wstring wideFormat = host::WideStringFormat(format != nullptr ? format : L"");
  const int n = std::vswprintf(line, sizeof line / sizeof line[0], wideFormat.c_str(), args);
  va_end(args);
  if (n < 0) {
    line[sizeof line / sizeof line[0] - 1] = L'\0';
  }
  if (hook) {
    hook(std::wstring(line));
  }
  if (toStderr) {
    std::fprintf(stderr, "%ls", line);
  }
}
