// A planted fault for the layer check's own test: ui/ reaching up into persist/ in angle brackets.
#pragma once

#include <persist/settings_file.h>
