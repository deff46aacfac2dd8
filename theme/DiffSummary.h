#pragma once
// The one-line summary of a theme comparison, the same in the tool and the editor.

#include <string>

#include "ThemeDiff.h"

namespace Theme {

// The summary line of a comparison, as `clustertool diff` ends with it and the editor shows it: comma-separated parts,
// in this order, each only under its condition:
//   "<n> picture(s) changed"                        always
//   "<n> picture(s) added", "<n> picture(s) removed" when not 0
//   "<n> re-encoded"                                 when not 0
//   "<n> descriptor problem(s)"                      when not 0
//   "<n> object(s) changed"                          always (rows with at least one changed field)
//   "<n> object(s) added", "<n> object(s) removed"   when not 0
//   "<n> section(s) changed|added|removed"           each when not 0
//   "<n> font(s) changed|added|removed"              each when not 0
//   "unknownInt changed"                             when it differs
//   "header same" | "header changed"                 always
// The singular noun is used for a count of 1.
std::string diffSummary(const ThemeDiff &diff);

}  // namespace Theme
