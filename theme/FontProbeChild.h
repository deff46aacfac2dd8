#pragma once
// The font probe's own side: the program that the parent starts to examine one font (FontProbe.h).

#include "ByteView.h"
#include "FontFacts.h"

namespace Theme {

using FontReader = FontFacts (*)(ByteView bytes);

// The probe program's main: bounds its processor time and address space as its first two arguments say
// (CPU_SECONDS MEMORY_GROWTH, the growth in bytes beyond its size at start; further arguments are the caller's),
// reads the font from standard input, examines it with `reader` and writes the report (FontProbeReport.h) to standard
// output. Returns the exit status: 0 when a report was written, 2 for wrong arguments. A crash or hang of `reader`
// ends the process; its parent names it.
int runFontProbe(int argc, char **argv, FontReader reader);

}  // namespace Theme
