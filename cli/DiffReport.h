#pragma once
// The two output forms of `clustertool diff`: one text line per difference and a summary line, or one JSON
// document.

#include <ostream>
#include <string>

#include "ThemeDiff.h"

namespace clustertool {

// Writes one line per difference of `diff` (header, sections, objects, pictures, fonts, unknownInt, in that order)
// and then summaryLine(diff).
void printDiffText(std::ostream &out, const Theme::ThemeDiff &diff);

// The summary: comma-separated parts, in this order, each only under its condition:
//   "<n> picture(s) changed"                        always
//   "<n> picture(s) added", "<n> picture(s) removed" when not 0
//   "<n> re-encoded"                                 when not 0
//   "<n> object(s) changed"                          always (rows with at least one changed field)
//   "<n> object(s) added", "<n> object(s) removed"   when not 0
//   "<n> section(s) changed|added|removed"           each when not 0
//   "<n> font(s) changed|added|removed"              each when not 0
//   "unknownInt changed"                             when it differs
//   "header same" | "header changed"                 always
// The singular noun is used for a count of 1.
std::string summaryLine(const Theme::ThemeDiff &diff);

// Writes `diff` as one JSON document (rows and indices from 0, header lines from 1) and a line end.
void printDiffJson(std::ostream &out, const Theme::ThemeDiff &diff);

}  // namespace clustertool
