// SingleInstance in the browser: a page has no Unix sockets and no other copy to bring to the
// front, so the game always runs as the only copy.
#include "platform/host/desktop/single_instance.h"

namespace host {

std::string SingleInstance::SocketPathFor(const std::wstring&) { return std::string(); }
bool SingleInstance::AskRunning(const std::string&, const std::wstring&) { return false; }
bool SingleInstance::AskToFront(const std::string&) { return false; }
SingleInstance::~SingleInstance() = default;
SingleInstance::Claimed SingleInstance::Claim(const std::string&, const std::wstring&, std::function<void()>,
                                              std::string*) {
  return Claimed::kTheOne;
}
void SingleInstance::Stop() {}

}  // namespace host
