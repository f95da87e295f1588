// Today's best game as this computer keeps it ("Tessarock.replays"), sent to a world table when the
// player asks (tessarock --send-today URL). The entry point gives the sending: the desktop's HTTP
// client, which checks the address and the server's answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TodaySending {
  std::string name;    // the game's name rules: 1 to 8 of A-Z and space
  std::string replay;  // the game's replay file
  uint32_t day = 0;    // yyyymmdd
  int32_t score = 0;
};

// Sends; true when the world table has the game (stored now, or before). said: the outcome in words.
using SendTodaysGame = std::function<bool(const TodaySending& sending, std::string& said)>;

// Reads the replays file through the installed host and sends today's best game (yesterday's
// while it is the newest, which the server takes until its window closes) under name. Returns the
// exit code: 0 when the table has it, 1 when there is none to send or the table did not take it;
// every outcome is said on standard output or standard error.
int SendTodaysBest(const std::string& name, const SendTodaysGame& send);
