#include "game/flow/AuthorityHandler.h"
