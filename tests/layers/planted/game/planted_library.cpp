// A planted fault for the layer check's own test: SDL outside the host.
#include <SDL.h>
