// A session header that reaches up into the online layer.
#pragma once

#include "engine/Clock.h"
#include "online/Room.h"
