// A planted fault for the layer check's own test: what every host shares leaning on one host.
#pragma once

#include "platform/host/headless/headless_host.h"
