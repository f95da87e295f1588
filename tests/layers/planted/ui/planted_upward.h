// A planted fault for the layer check's own test: ui/ reaching up into the menus.
#pragma once

#include "menus/menu_manager.h"
