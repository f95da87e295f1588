// ReplaceFileWhole and WriteFreshFile: every file the game writes is made new by the game, so no link or
// file planted under its name can turn the write elsewhere, and a save is replaced whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host/own_file.h"

namespace host {

// How much a disk still takes: writes past `bytes` fail with `error`, as a full disk (ENOSPC) or a
// failing one (EIO) fails them. The real disk is unlimited; a host standing in for one may not be.
struct DiskRoom {
  size_t bytes = SIZE_MAX;
  int error = 0;
};

// Writes the content to a new file of a unique name in the folder of the file ResolveOwnFile gives
// (made with O_CREAT | O_EXCL | O_NOFOLLOW, as mkstemp makes one), syncs it, renames it over that
// file and syncs the folder, so a failure at any step (or the process dying) leaves the old file as
// it was. The new file is taken away again on failure. After a save, the new files of earlier saves
// of the same file that a killed process left behind are taken away: names of that pattern only,
// regular files of this user's, looked at without following links, and none another save still
// holds (each holds its new file locked until the rename). Returns 0, or the errno of the step that failed.
int ReplaceFileWhole(const std::string& nativePath, std::string_view content, DiskRoom room = {});

// Writes the content to a file that does not exist yet (O_CREAT | O_EXCL | O_NOFOLLOW), synced; the
// file is taken away again when the write fails. Returns 0 or the errno (EEXIST: something is there,
// a dangling link included).
int WriteNewFile(const std::string& nativePath, std::string_view content, DiskRoom room = {});

// WriteNewFile under the first name of name(0), name(1), ... that is free (at most 100 tries), for a
// file that must never replace one: a screenshot. Returns 0 or the errno, with the name last tried in
// `written`.
int WriteFreshFile(const std::function<std::string(int attempt)>& name, std::string_view content, std::string& written);

}  // namespace host
