#include "ComparisonMarks.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QPalette>

namespace clusteredit {

namespace {

// Strong enough to find in a long table, light enough that the text over it reads as usual. Changed cells take
// the visited-link colour (magenta in the common styles, like the preview's difference marks), not the highlight
// colour, which a changed cell would be mistaken for a selection in.
constexpr int kChangedAlpha = 72;
constexpr int kOnlyHereAlpha = 64;

QBrush tint(QPalette::ColorRole role, int alpha)
{
    QColor colour = QApplication::palette().color(role);
    colour.setAlpha(alpha);
    return QBrush(colour);
}

}  // namespace

QVariant objectCellMark(const ThemeComparison &comparison, int row, int column, int role)
{
    if (role != Qt::BackgroundRole && role != Qt::ToolTipRole)
        return QVariant();
    if (const auto other = comparison.otherValue(row, column)) {
        if (role == Qt::BackgroundRole)
            return tint(QPalette::LinkVisited, kChangedAlpha);
        return QString("In %1: %2").arg(comparison.otherName()).arg(*other);
    }
    if (comparison.rowOnlyHere(row)) {
        if (role == Qt::BackgroundRole)
            return tint(QPalette::Mid, kOnlyHereAlpha);
        return QString("Not in %1").arg(comparison.otherName());
    }
    return QVariant();
}

}  // namespace clusteredit
