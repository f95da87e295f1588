// The ten sound effects of the game, as .wav files in "audio".
#pragma once

#include "tools/artwork/output_folder.h"

bool WriteSoundEffects(OutputFolder* out);
