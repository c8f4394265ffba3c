// Whether the built trees changed since they were last loaded or saved.
//
// Everything that changes the built trees sets it (a drop, the card editor, a delete, a
// merge, a re-import); New, Open, a finished save and a finished load clear it. The
// unsaved-changes question reads it. Workers on other threads set it too, so it is
// atomic; read and write it like an int.
//
//   sourceModified = 1;
//   if (sourceModified) ...
#pragma once

#include <atomic>

extern std::atomic<int> sourceModified;
