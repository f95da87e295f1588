// The process-wide host pointer, and what every host does alike: file reads and saves, notices and
// the real try whether a folder takes new files.
#include "platform/host/host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/host/file_write.h"
#include "platform/host/folders.h"
#include "platform/host/utf8.h"

namespace host {
namespace {
Host* g_host = nullptr;
}

FileRead Host::ReadFile(const std::wstring& designPath, size_t maxBytes, std::vector<uint8_t>& bytes, FileOwner owner) {
  return ReadRegularFile(NativePath(designPath), maxBytes, bytes, owner);
}

int Host::SaveFile(const std::wstring& designPath, std::string_view content) {
  return ReplaceFileWhole(NativePath(designPath), content);
}

void Host::Share(const std::string& text, const std::string&, std::string_view, const std::string&) {
  Notice(Utf8ToWide(text));
}

int64_t Host::UtcSeconds() const { return static_cast<int64_t>(std::time(nullptr)); }

void Host::Notice(const std::wstring& text) { std::fprintf(stderr, "tessarock: %s\n", WideToUtf8(text).c_str()); }

Host& CurrentHost() {
  if (g_host == nullptr) {
    std::fputs("tessarock: no host installed\n", stderr);
    std::abort();
  }
  return *g_host;
}

bool Host::FolderWritable(const std::wstring& folder, bool create) {
  return ProbeFolderWritable(NativePath(folder), create);
}

bool ProbeFolderWritable(const std::string& nativeFolder, bool create) {
  if (nativeFolder.empty()) {
    return false;
  }
  if (create) {
    MakeUserFolders(nativeFolder);
  }
  std::error_code error;
  if (!std::filesystem::is_directory(nativeFolder, error)) {
    return false;
  }
  // A name no save uses, made only if it is not there, so nothing of the player's is touched.
  const std::string probe = nativeFolder + "/.tessarock-write-test-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

Host* CurrentHostOrNull() { return g_host; }

Host* InstallHost(Host* host) {
  Host* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace host
