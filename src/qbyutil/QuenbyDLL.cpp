/*
 * Answers the start-up call with 1 and sets nothing up.
 */
#include "qbyutil/qbyutil.h"

extern "C" int32_t QuenbyDLL(void) { return 1; }
