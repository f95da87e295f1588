// Seed writer for fuzz_saved_game_text: a grid and a waiting line as the game writes them, and an edited line.
#include <string>

#include "fuzz/persist_fuzz_folder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  std::string grid;
  for (int k = 0; k < 225; ++k) {
    grid += std::to_string(k % 5 - 1) + (k < 224 ? "," : "");
  }
  WriteSeed(argv[1], "grid", grid);
  WriteSeed(argv[1], "line", "3,0,0,224,0,0,3,0,16,224,-4,8,0,0,32,224,0,0,2,");
  WriteSeed(argv[1], "edited", ",,20,,0,99999999999,-5,3,4,9,x,-0,+7,\t1,");
  return 0;
}
