// CGapiLib: binds the kit to the device it runs on.
#include "platform/kit/gapi_lib.h"

CGapiLib::CGapiLib() : host_(host::CurrentHostOrNull()) {}
