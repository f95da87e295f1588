// Asset paths: a relative design path joined to the folder of the executable.
#pragma once

#include <string>

// Both buffers hold 260 wide characters, the terminator included, as the game's paths always did.
constexpr int kModulePathLength = 260;

// folder of the executable + "\" + relative. The result lives in one process-wide buffer that
// the next call overwrites: use it at once or copy it. The folder is worked out on the first call.
const wchar_t* ModulePath(const wchar_t* relative);

// The folder of the executable, as ModulePath joins it (worked out on the first call).
std::wstring ModuleFolder();

// Forgets the cached folder (tests that move the executable between devices). A save location chosen
// in it is forgotten with it by ResetSaveLocationForTests, which calls this.
void ResetModulePathForTests();
