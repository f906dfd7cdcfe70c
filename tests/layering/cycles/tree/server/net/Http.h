// A network header that includes a room service header.
#pragma once

#include "server/rooms/Front.h"
