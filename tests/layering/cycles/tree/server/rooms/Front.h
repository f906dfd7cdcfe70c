// A room service header on the network layer: with server/net/Http.h, a loop.
#pragma once

#include "server/net/Http.h"
