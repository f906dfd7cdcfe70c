// An engine header with nothing but the standard library.
#pragma once

#include <chrono>
