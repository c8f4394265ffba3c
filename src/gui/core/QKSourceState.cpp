/*
 * Defines the shared modified flag, zero at start, with nothing changed yet.
 */
#include "gui/core/QKSourceState.h"

std::atomic<int> sourceModified{0};
