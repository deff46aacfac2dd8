/*
 * Presents a list of warnings as a flat tool button: the constructor sets the fixed look and hides
 * it, then each setWarnings call replaces list, text and tooltip together and decides visibility.
 */
#include "WarningsButton.h"

#include <QStyle>

#include "DisplayText.h"

namespace clusteredit {

WarningsButton::WarningsButton(QWidget *parent) : QToolButton(parent)
{
    setObjectName("toolButton_warnings");
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    setVisible(false);
}

void WarningsButton::setWarnings(const QStringList &warnings)
{
    m_warnings = warnings;
    setText("Opened with " + counted(warnings.size(), "warning", "warnings"));
    setToolTip(warnings.join('\n'));
    setVisible(!warnings.isEmpty());
}

}  // namespace clusteredit
