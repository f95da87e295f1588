// ModulePath and its two process-wide buffers.
#include "platform/module_path.h"

#include <cwchar>
#include <string>

#include "platform/host/host.h"

namespace {
// Both buffers are shared by the whole process and nothing here locks them.
wchar_t g_folder[kModulePathLength] = {};
wchar_t g_joined[kModulePathLength] = {};

// An empty g_folder means not worked out yet; once filled, it is reused until a reset.
void FindFolder() {
  if (g_folder[0] == L'\0') {
    const std::wstring exe = host::CurrentHost().ExecutablePath();
    std::wcsncpy(g_folder, exe.c_str(), kModulePathLength - 1);
    g_folder[kModulePathLength - 1] = L'\0';
    // C:\Game\app.exe becomes C:\Game; a path without a backslash stays whole.
    wchar_t* lastSlash = std::wcsrchr(g_folder, L'\\');
    if (lastSlash != nullptr) {
      *lastSlash = L'\0';
    }
  }
}

}  // namespace

std::wstring ModuleFolder() {
  FindFolder();
  return g_folder;
}

const wchar_t* ModulePath(const wchar_t* relative) {
  FindFolder();
  std::swprintf(g_joined, kModulePathLength, L"%ls\\%ls", g_folder, relative);
  return g_joined;
}

void ResetModulePathForTests() {
  g_folder[0] = L'\0';
  g_joined[0] = L'\0';
}
