#include "TitleFixture.h"
