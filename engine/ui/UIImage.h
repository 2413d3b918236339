// The older include path of the UI image; the class lives in engine/ui/Image.h.
#pragma once
#include "engine/ui/Image.h"
