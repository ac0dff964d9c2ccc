#include "game/flow/GameVersion.h"
