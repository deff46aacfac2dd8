#pragma once
// The two output forms of `clustertool diff`: one text line per difference and a summary line, or one JSON
// document.

#include <ostream>
#include <string>

#include "ThemeDiff.h"

namespace clustertool {

// Writes one line per difference of `diff` (header, sections, objects, pictures, fonts, unknownInt, in that order)
// and then the summary line (Theme::diffSummary).
void printDiffText(std::ostream &out, const Theme::ThemeDiff &diff);

// Writes `diff` as one JSON document (rows and indices from 0, header lines from 1) and a line end.
void printDiffJson(std::ostream &out, const Theme::ThemeDiff &diff);

// The message of a comparison that failed on `file`, the theme of `error.side`: "<file>: <message>", or for a picture
// "<file>: Picture <index> (<name>): <message>" (pictureMessage).
std::string diffErrorMessage(const Theme::ThemeDiffError &error, const std::string &file);

}  // namespace clustertool
