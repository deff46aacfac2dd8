#pragma once
// How the tables show what a comparison found: a changed cell or a row the other theme lacks gets a tint of the
// palette's own colours (translucent, so the text keeps its contrast on light and dark styles) and a tooltip that
// says what the other theme holds.

#include <QVariant>

#include "ThemeComparison.h"

namespace clusteredit {

// The objects table's mark of cell (row, column) for `role` (Qt::BackgroundRole, Qt::ToolTipRole): the other file's
// value for a changed cell, "Not in <file>" for a row only this theme has; invalid for an unmarked cell or another
// role.
QVariant objectCellMark(const ThemeComparison &comparison, int row, int column, int role);

}  // namespace clusteredit
