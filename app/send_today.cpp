/*
 * Picks the best kept game of today or yesterday, encodes it with its name, day and score, and
 * hands it to the caller's send function, whose answer becomes exit code 0 or 1.
 */
#include "app/send_today.h"

#include <cstdio>

#include "game/today_game.h"
#include "persist/replay_store.h"
#include "platform/host/host.h"

int SendTodaysBest(const std::string& name, const SendTodaysGame& send) {
  ReplayStore store;
  store.Load();
  const auto& best = store.Record().todayBest;
  const int64_t now = host::CurrentHost().UtcSeconds();
  const uint32_t today = UtcDay(now);
  // Yesterday still counts, so a game finished just before UTC midnight can be sent after it. An
  // empty best is caught first, before it is dereferenced.
  if (!best || (best->day != today && best->day != UtcDay(now - 24 * 3600))) {
    std::fprintf(stderr, "tessarock: no game of today (%s) has been played to its end here; play it with --today%s\n",
                 DayText(today).c_str(),
                 best ? (", then send it (the best kept is of " + DayText(best->day) + ")").c_str() : "");
    return 1;
  }
  TodaySending sending;
  sending.name = name;
  sending.replay = EncodeReplay(*best);
  sending.day = best->day;
  sending.score = best->finalScore;
  std::string said;
  const bool taken = send(sending, said);
  std::fprintf(taken ? stdout : stderr, "tessarock: %s's game of %s (%d points) sent as %s: %s\n",
               best->day == today ? "today" : "yesterday", DayText(best->day).c_str(), best->finalScore, name.c_str(),
               said.c_str());
  return taken ? 0 : 1;
}
