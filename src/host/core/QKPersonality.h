// Which of its two faces the program shows: KORALT (the source and its resource trees)
// or TARQView (the host's object tree). The windows, the host's result lists and the
// settings speak this type; the profile and the command line keep their own forms and
// turn them into it where they are read.
//
//   if (site.personality() == QKPersonality::tarqView) ...
#pragma once

enum class QKPersonality { koralt, tarqView };
