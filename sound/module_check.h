// The check a music module passes before libmikmod's XM loader sees it.
//
// libmikmod trusts what a module says of itself: an instrument whose envelope is switched on with no
// points makes its player read far outside the envelope's array (libmikmod 3.3.11.1, the version the
// desktop links), a key map naming a sample the instrument lacks, a sustain or loop point past the
// last point, a sample loop past the sample's end or sample data past the file's end each send it
// outside its arrays in the same way. We walk a FastTracker 2 module (version 0x0104, the only one
// the game plays) exactly as the loader does and let through only one whose every size and index lies
// inside what it belongs to: the header and its order table, each pattern's packed notes (exactly
// rows x channels of them, within the pattern's packed size), each instrument's header, key map,
// envelopes (at most 12 points in increasing tick order, at least one when switched on, sustain and
// loop points within them) and sample headers, and every sample's data and loop within the file.
#pragma once

#include <cstddef>
#include <cstdint>

bool ModuleLoaderCanTake(const uint8_t* bytes, size_t size);
