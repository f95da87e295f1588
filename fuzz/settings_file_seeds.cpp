// Seed writer for fuzz_settings_file: a file without a suspended game, one with a game, one with a game saved
// before games had parameters, and an impossible one.
#include <string>

#include "fuzz/persist_fuzz_folder.h"

// Builds the score table and common settings once as head, which the first three seeds extend with
// their own suspended-game keys; the last stands alone.
int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  std::string table;
  for (int i = 1; i <= 10; ++i) {
    table += "name" + std::to_string(i) + " = P" + std::to_string(i) + "\n";
  }
  for (int i = 1; i <= 10; ++i) {
    // Scores fall from 100 for i = 1 to 10 for i = 10.
    table += "high" + std::to_string(i) + " = " + std::to_string(110 - 10 * i) + "\n";
  }
  const std::string head = "girl = 2\nlevel = 3\naudio = 1\nmusic = 0\ncontinue = 3\n" + table;
  WriteSeed(argv[1], "quiet", head + "isgamesaved = 0\n");
  std::string grid;
  for (int k = 0; k < 225; ++k) {
    // Cells cycle through -1, 0, 1, 2, 3, and the last one, k = 224, gets no comma.
    grid += std::to_string(k % 5 - 1) + (k < 224 ? "," : "");
  }
  // The seed number is 2^64 - 1, the largest an unsigned 64-bit value holds.
  WriteSeed(argv[1], "suspended",
            head + "isgamesaved = 1\nsavescore = 4321\nsavestate = 4\nsavegrid = " + grid +
                "\nsavenewblocks = 2,0,0,0,0,0,3,0,0,0,0,0,0,\nsavestateindex = 12\nsavenextlineindex = 3\n"
                "savelines = 9\nsavenextlinetimeout = 30\nsaveintrouble = 1\nsavelayout = 1\nsavetable = 0\n"
                "saveseed = 18446744073709551615\nsavevariant = 0\n");
  // Has no savelayout, savetable, saveseed or savevariant line.
  WriteSeed(argv[1], "older",
            head + "isgamesaved = 1\nsavescore = 80\nsavestate = 7\nsavegrid = " + grid +
                "\nsavenewblocks = 0,\nsavestateindex = 0\nsavenextlineindex = 0\nsavelines = 1\n"
                "savenextlinetimeout = 7\nsaveintrouble = 0\n");
  // The grid has four fields instead of 225, one of them empty.
  WriteSeed(argv[1], "odd",
            "level = 25\ncontinue = -1\nisgamesaved = 1\nsavegrid = 7,,-2,0x3\nname1 = ABCDEFGHIJKLMN\n");
  return 0;
}
