// SingleInstance in the browser: a page has no Unix sockets and no other copy to bring to the
// front, so the game always runs as the only copy; the data folder is held for the tab by the
// page's Web Lock, taken before the folder is mounted, so its lock here is always this copy's.
#include "platform/host/desktop/single_instance.h"

namespace host {

DataFolderLock::Taken DataFolderLock::Take(const std::string& lockPath, std::string*) {
  path_ = lockPath;
  held_ = true;
  return Taken::kHeld;
}
void DataFolderLock::Release() { held_ = false; }
bool DataFolderLock::WaitHeld(std::chrono::milliseconds) { return held_; }

std::string SingleInstance::SocketPathFor(const std::wstring&, std::string*) { return std::string(); }
bool SingleInstance::AskRunning(const std::string&, const std::wstring&) { return false; }
bool SingleInstance::AskToFront(const std::string&) { return false; }
SingleInstance::~SingleInstance() = default;
SingleInstance::Claimed SingleInstance::Claim(const std::string&, const std::wstring&, std::function<void()>,
                                              std::string*) {
  return Claimed::kTheOne;
}
void SingleInstance::Stop() {}

}  // namespace host
