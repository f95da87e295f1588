// Tests of the debug trace: lines reach the installed hook, formatted, with "%s" taking a wide string.
#include "platform/host/debug_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugTraceTest, LinesReachTheHookWithWideStringsInPlaceOfPercentS) {
  std::vector<std::wstring> lines;
  const host::TraceHook previous = host::SetTraceHook([&](const std::wstring& line) { lines.push_back(line); });
  DebugTrace(L"Going to screen %08x\n", 0x1234u);
  DebugTrace(L"%s, %ls and %-6s| 100%%", L"wide", L"long", L"pad");
  host::SetTraceHook(previous);
  DebugTrace(L"not seen");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"Going to screen 00001234\n");
  EXPECT_EQ(lines[1], L"wide, long and pad   | 100%");
}

}  // namespace
