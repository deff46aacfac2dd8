// The font probe program that inspectFont starts: FreeType examines the font here, where a crash or hang of the
// parser ends only this process.

#include "FontProbeChild.h"

int main(int argc, char **argv) { return Theme::runFontProbe(argc, argv, Theme::readFontFacts); }
