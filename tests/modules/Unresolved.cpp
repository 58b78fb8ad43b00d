// Needs a function that nothing defines, so it cannot be loaded.
#include "vidorra_sdk.h"

extern "C" VdResult vd_test_function_nobody_defines(void);

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return vd_test_function_nobody_defines(); }
