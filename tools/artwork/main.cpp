// tessarock_artwork: writes every picture, font, sound, the music and the reward-pack file of the
// game into a game folder, and a contact sheet of all pictures; or the desktop's icons.
#include <cstdio>
#include <string>

#include "tools/artwork/art_style.h"
#include "tools/artwork/backgrounds.h"
#include "tools/artwork/contact_sheet.h"
#include "tools/artwork/extras.h"
#include "tools/artwork/fonts.h"
#include "tools/artwork/game_sprites.h"
#include "tools/artwork/menu_buttons.h"
#include "tools/artwork/music.h"
#include "tools/artwork/output_folder.h"
#include "tools/artwork/picture_files.h"
#include "tools/artwork/sound_effects.h"

namespace {

// Picks a mode from the arguments and runs it to the end or to the first failure. The two icon
// modes write their files and leave; the normal mode opens the style, passes it and one
// OutputFolder through the writers, then builds the optional contact sheet from the pictures that
// folder holds. Failed work is reported here with exit code 1, while wrong usage returns 2.
int Fail(const std::string& what) {
  std::fprintf(stderr, "tessarock_artwork: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The icon modes are tested first because a game folder with a contact sheet also makes argc 3.
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    std::string error;
    return WriteDesktopIcons(argv[2], &error) ? 0 : Fail(error);
  }
  if (argc == 3 && std::string(argv[1]) == "--web-icons") {
    std::string error;
    return WriteWebIcons(argv[2], &error) ? 0 : Fail(error);
  }
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr,
                 "usage: tessarock_artwork <game folder> [contact sheet.png] [font folder]\n"
                 "       tessarock_artwork --icons <icon theme folder>\n"
                 "       tessarock_artwork --web-icons <site folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  // Arguments are positional, so a font folder can be given only together with a contact sheet
  // path.
  const std::string fontFolder = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu";
  ArtStyle style;
  if (!style.Open(fontFolder)) {
    return Fail(style.error());
  }
  OutputFolder out(root);
  // The chain stops at the first writer that returns false, so the later ones do not run.
  if (!WriteFonts(style, &out) || !WriteGameSprites(style, &out) || !WriteMenuButtons(style, &out) ||
      !WriteBackgrounds(style, &out) || !WriteSoundEffects(&out) || !WriteMusic(&out) || !WritePackDescription(&out) ||
      !WriteIcon(&out)) {
    return Fail(out.error());
  }
  if (argc > 2) {
    std::string error;
    const Image sheet = BuildContactSheet(style, out.pictures());
    // WriteFile is static and gets the path as typed, not relative to the game folder, so the
    // totals printed below leave the sheet out.
    if (!OutputFolder::WriteFile(argv[2], EncodePng(sheet, PngKind::kRgb), &error)) {
      return Fail(error);
    }
    std::printf("contact sheet %s (%d x %d)\n", argv[2], sheet.width(), sheet.height());
  }
  std::printf("%d files, %llu bytes\n", out.fileCount(), static_cast<unsigned long long>(out.totalBytes()));
  return 0;
}
