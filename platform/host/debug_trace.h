// The debug trace: one variadic function every layer reports its steps to; release builds discard it.
#pragma once

#include <functional>
#include <string>

namespace host {

// Receives each formatted trace line. Tests install one to watch the program's steps.
using TraceHook = std::function<void(const std::wstring& line)>;

// Installs the hook (an empty one restores the default: discard, or standard error in a debug
// build started with TESSAROCK_TRACE=1). Returns the previous hook.
TraceHook SetTraceHook(TraceHook hook);

}  // namespace host

// printf-style with a wide format; "%s" takes a wide string, as everywhere in the program.
void DebugTrace(const wchar_t* format, ...);
