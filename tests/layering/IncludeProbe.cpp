// Built only by the layering_include_refused test: the engine does not link
// rtf, so this include must not be found.
#include "rtf/RtfReader.h"
