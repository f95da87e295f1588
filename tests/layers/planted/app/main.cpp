// Not a fault: the entry point may make the desktop's device.
#include "platform/host/desktop/run_device.h"
