// The browser's twin of the desktop's world table client: the page sends today's game itself
// (world.js, with the browser's own fetch), so the game in the page never sends one.
#include "platform/host/desktop/world_table_client.h"

namespace host {
namespace {
constexpr const char* kThePageSends = "in the browser the page sends today's game (its World view)";
}  // namespace

bool WorldTableSubmitUrl(const std::string&, std::string&, std::string& error) {
  error = kThePageSends;
  return false;
}

WorldTableReply SendToWorldTable(const std::string&, const std::string&, std::string_view) {
  WorldTableReply reply;
  reply.message = kThePageSends;
  return reply;
}

std::string WorldTableReplyText(const WorldTableReply& reply) { return reply.message; }

}  // namespace host
