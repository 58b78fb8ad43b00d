/* Compiled into every module by vidorra_add_module: the API version the module was built
 * for, which the host compares with its own before it uses the module. */
#include "vidorra_sdk.h"

VD_EXPORT uint32_t VD_CALL VdModuleApiVersion(void) { return VD_API_VERSION; }
