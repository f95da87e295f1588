// Seed writer for fuzz_config_file: the game's own file and the line forms the reader must handle.
#include <string>

#include "fuzz/persist_fuzz_folder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  WriteSeed(argv[1], "settings",
            "girl = 0\nlevel = 0\naudio = 1\nmusic = 1\ncontinue = 0\nname1 = VELTA\n"
            "high1 = 100\nisgamesaved = 0\n");
  WriteSeed(argv[1], "forms",
            "   volume   =   7    # loud\nname1=\na=b=c\n=42\n# note\nno equals\n"
            "hex = 0x1F\noctal = 010\nk = 1\nk = 2\r\n\t key\v=\f v \r\n");
  WriteSeed(argv[1], "long", "a=" + std::string(9097, 'x') + "b=2\n" + std::string(70, 'k') + " =v\n");
  return 0;
}
