// ReplaceFileWhole: a file the game saves is replaced whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// How much a disk still takes: writes past `bytes` fail with `error`, as a full disk (ENOSPC) or a
// failing one (EIO) fails them. The real disk is unlimited; a host standing in for one may not be.
struct DiskRoom {
  size_t bytes = SIZE_MAX;
  int error = 0;
};

// Writes the content to "<nativePath>.tmp" beside the file, syncs it, renames it over the file and
// syncs the folder, so a failure at any step (or the process dying) leaves the old file as it was.
// The temporary file is taken away again on failure. Returns 0, or the errno of the step that failed.
int ReplaceFileWhole(const std::string& nativePath, std::string_view content, DiskRoom room = {});

}  // namespace host
