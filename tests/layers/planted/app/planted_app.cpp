// A planted fault for the layer check's own test: the application beside the entry point may not.
#include "platform/host/desktop/run_device.h"
