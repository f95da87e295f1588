// Seed writer for fuzz_server_request: each of the server's requests in its usual form, and a
// submission of a real game of 2026-12-21 that the rules core accepts.
#include <fstream>
#include <string>

#include "game/today_game.h"
#include "platform/host/base64.h"
#include "tests/game_core/scripted_game.h"

namespace {
std::string Post(const std::string& body) {
  return "POST /api/today HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  const std::string folder = argv[1];
  auto seed = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  seed("today", "GET /api/today?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  seed("day", "GET /api/day/2026-12-21 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  seed("replay", "GET /api/replay/1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  seed("page", "GET /index.html HTTP/1.1\r\nAccept-Encoding: gzip\r\nIf-None-Match: \"x\"\r\n\r\n");
  seed("submit_not_a_replay", Post("{\"name\": \"ANNA B\", \"replay\": \"VEVTVCBkYXk9MjAyNi0xMi0yMQ==\"}"));
  game_test::ScriptedGame script;  // a short game the scripted player loses
  script.seed = TodaySeed(20261221);
  script.hitEvery = 6;
  ReplayRecord game = game_test::PlayScriptedGame(script);
  game.day = 20261221;
  seed("submit_real_game",
       Post("{\"name\": \"ANNA B\", \"replay\": \"" + host::EncodeBase64(EncodeReplay(game)) + "\"}"));
  seed("chunked", "POST /api/today HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n2\r\n1}\r\n0\r\n\r\n");
  return 0;
}
