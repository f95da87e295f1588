// Loading "Tessarock.dat": the game's own file beside the worst a hostile one can be (a megabyte
// of the shortest entries, 200 MB of nothing, a FIFO), each read up to the loader's cap.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/game_core.h"
#include "persist/save_location.h"
#include "persist/settings_file.h"
#include "platform/host/headless/headless_host.h"

namespace {

namespace fs = std::filesystem;

enum Kind { kOwnFile, kShortestEntries, kSparse200Mb, kFifo };

void Make(const std::string& path, Kind kind) {
  if (kind == kFifo) {
    mkfifo(path.c_str(), 0600);
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return;
  }
  if (kind == kSparse200Mb) {
    if (ftruncate(fileno(f), 200L << 20) != 0) {
      std::fclose(f);
      return;
    }
  } else if (kind == kShortestEntries) {
    std::string text;
    for (int i = 0; i < 1000000; ++i) {
      text += "x=1\n";
    }
    std::fwrite(text.data(), 1, text.size(), f);
  }
  std::fclose(f);
  if (kind == kOwnFile) {
    // The defaults with a suspended game: the largest kind of file the game writes.
    SettingsRecord record;
    static_cast<void>(LoadSettings(record, GameCore::SuspendRules()));
    record.gameSaved = true;
    record.savedNextLineTimeout = 8;
    record.savedNewBlocks = L"15,";
    for (int k = 0; k < 15; ++k) {
      record.savedNewBlocks += L"0,0,0,0,0,3,";
    }
    static_cast<void>(SaveSettings(record));
  }
}

void BM_LoadDataFile(benchmark::State& state, Kind kind) {
  std::string folder = (fs::temp_directory_path() / "tessarock-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  host::HeadlessHost device(host::HeadlessConfig{.executableFolder = folder});
  host::ScopedHost scoped(device);
  ResetSaveLocationForTests();
  Make(folder + "/Tessarock.dat", kind);
  for (auto _ : state) {
    SettingsRecord record;
    benchmark::DoNotOptimize(ReadSettingsFile(record, GameCore::SuspendRules()));
  }
  ResetSaveLocationForTests();
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_LoadDataFile, own_file, kOwnFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadDataFile, million_x_is_1_lines, kShortestEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadDataFile, sparse_200_mb, kSparse200Mb)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadDataFile, fifo, kFifo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
