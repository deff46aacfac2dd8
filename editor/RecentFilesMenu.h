#pragma once
// File > Open Recent: the recent files (EditorSettings), most recent first, numbered for the keyboard, then "Clear
// Menu". The entries are read again each time the menu or its parent menu opens, so another window's opens show.
// A long file name is shortened in its middle; the entries are bounded as EditorSettings reads them.

#include <QObject>
#include <QString>

class QMenu;

namespace clusteredit {

class EditorSettings;

class RecentFilesMenu : public QObject {
    Q_OBJECT

public:
    // Fills `menu` (its entries are this object's) from `settings`; `parentMenu` is the menu that holds it.
    RecentFilesMenu(QMenu &menu, QMenu &parentMenu, EditorSettings &settings);

    // Rebuilds the entries from the settings; the menu is disabled while there are none or it is unavailable.
    void refresh();
    // Whether a file may be opened now (not while a task runs).
    void setAvailable(bool available);
    // Puts `path` first (EditorSettings::addRecentFile) or takes it out, and rebuilds the entries.
    void add(const QString &path);
    void remove(const QString &path);

signals:
    // The user chose the entry of `path`.
    void fileChosen(const QString &path);

private:
    QMenu &m_menu;
    EditorSettings &m_settings;
    bool m_available = true;
};

}  // namespace clusteredit
