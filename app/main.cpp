// The entry point: the device options set up the desktop device, then the game application runs on it.
#include "app/send_today.h"
#include "app/vask_app.h"
#include "menus/screen_fit.h"
#include "persist/save_location.h"
#include "platform/host/desktop/run_device.h"
#include "platform/host/desktop/world_table_client.h"

namespace {

// The icon of the window class, as the game's resources number it.
constexpr uint32_t kIconResource = 102;

int RunGame() {
  // The handheld handed the entry point its module instance; the desktop has none, so the
  // application object stands in: the framework only asks that there is one.
  static int instance = 0;
  const ApplicationConfig config = StandardApplicationConfig(&instance, L"Tessarock", kIconResource);
  // The data file's folder is chosen, and claimed for this copy, before the window: the device's
  // single-instance check then knows whether another copy already writes there.
  ChosenSaveFolder();
  CVaskApp app(config);
  return static_cast<int>(app.Execute());
}

// tessarock --send-today: the game's own replays file, the desktop's HTTP client.
int SendToday(const std::string& url, const std::string& name) {
  return SendTodaysBest(name, [&url](const TodaySending& sending, std::string& said) {
    const host::WorldTableReply reply = host::SendToWorldTable(url, sending.name, sending.replay);
    said = host::WorldTableReplyText(reply);
    return reply.outcome == host::WorldTableReply::kStored || reply.outcome == host::WorldTableReply::kAlready;
  });
}

}  // namespace

int main(int argc, char** argv) { return host::RunDevice(argc, argv, RunGame, screen_fit::Problem, SendToday); }
