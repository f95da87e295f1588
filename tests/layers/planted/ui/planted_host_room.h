// A planted fault for the layer check's own test: ui/ naming one host's room instead of the interface.
#pragma once

#include "platform/host/desktop/sdl_host.h"
