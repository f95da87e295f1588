// "audio\music.xm": the game's tune, composed here and written by our own XM writer.
#pragma once

#include "tools/artwork/output_folder.h"
#include "tools/artwork/xm_module.h"

XmModule ComposeMusic();
bool WriteMusic(OutputFolder* out);
