/*
 * Gives the engine layer a single function for throwing numbered errors.
 */
#include "engine/DaoErrors.h"

void RaiseDaoError(int number, const std::string& text) { throw RuntimeError(number, text); }
