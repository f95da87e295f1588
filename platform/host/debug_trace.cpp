// The debug trace and its hook.
#include "platform/host/debug_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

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
  const int n = std::vswprintf(line, sizeof line / sizeof line[0], format, args);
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
