// An online header on the session state: with core/Session.h, a loop.
#pragma once

#include "core/Session.h"
