// The older include path of the UI text; the class lives in engine/ui/Text.h.
#pragma once
#include "engine/ui/Text.h"
