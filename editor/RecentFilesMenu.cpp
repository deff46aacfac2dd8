/*
 * Builds a submenu of recently used files and emits fileChosen() with the full path when one is
 * picked. refresh() alone builds the entries; add(), remove(), setAvailable() and the clear action
 * change the settings or m_available first and then call it. The list of files stays in
 * EditorSettings.
 */
#include "RecentFilesMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "DisplayText.h"
#include "EditorSettings.h"

namespace clusteredit {

namespace {

// The widest entry, in average characters: a longer name is shortened in its middle (the tooltip has it whole).
constexpr int kEntryCharacters = 60;

}  // namespace

RecentFilesMenu::RecentFilesMenu(QMenu &menu, QMenu &parentMenu, EditorSettings &settings)
    : QObject(&menu), m_menu(menu), m_settings(settings)
{
    m_menu.setToolTipsVisible(true);
    // The parent's opening matters too: a menu disabled for want of files can't be opened, so its
    // own aboutToShow would not come to enable it again.
    connect(&parentMenu, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
    connect(&m_menu, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
    refresh();
}

void RecentFilesMenu::refresh()
{
    m_menu.clear();
    const QStringList files = m_settings.recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files[i];
        // "&1 theme.vbf": a digit to pick it with; an ampersand of the name shown as one.
        const QFontMetrics metrics = m_menu.fontMetrics();
        const QString name =
            metrics
                .elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, metrics.averageCharWidth() * kEntryCharacters)
                .replace('&', "&&");
        // The name goes in last, so a "%1" inside a file name stays as it is.
        QAction *entry = m_menu.addAction(QString("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(shownPath(path));
        entry->setStatusTip(shownPath(path));
        connect(entry, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    m_menu.addSeparator();
    QAction *clear = m_menu.addAction(tr("&Clear Menu"));
    clear->setObjectName("actionClearRecentFiles");
    connect(clear, &QAction::triggered, this, [this] {
        m_settings.clearRecentFiles();
        refresh();
    });
    // Disabled as a whole, which takes "Clear Menu" out of reach as well.
    m_menu.setEnabled(m_available && !files.isEmpty());
}

void RecentFilesMenu::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    refresh();
}

void RecentFilesMenu::add(const QString &path)
{
    m_settings.addRecentFile(path);
    refresh();
}

void RecentFilesMenu::remove(const QString &path)
{
    m_settings.removeRecentFile(path);
    refresh();
}

}  // namespace clusteredit
