#pragma once
// The window's document: the opened theme (container, decoded pictures, objects table), the file that Save writes,
// and whether it holds unsaved edits. Only the GUI thread changes which theme is the document; a background task
// may work on the theme's contents while the window keeps the controls that start work disabled.

#include <QString>

#include <string>
#include <vector>

#include "HeaderObjectsModel.h"
#include "ImageSection.h"
#include "PictureMap.h"
#include "ThemeOpen.h"
#include "VbfFile.h"

namespace clusteredit {

class ThemeDocument {
public:
    ThemeDocument() = default;
    ThemeDocument(const ThemeDocument &) = delete;
    ThemeDocument &operator=(const ThemeDocument &) = delete;

    bool isOpen() const { return m_theme.vbf.loaded; }
    // The file Save writes: the one opened, or the last one saved as. Empty while no theme is open.
    const QString &path() const { return m_path; }
    // The file name part of path().
    QString fileName() const;

    VbfFile &vbf() { return m_theme.vbf; }
    Theme::PictureMap &pictures() { return m_theme.pictures; }
    const Theme::PictureMap &pictures() const { return m_theme.pictures; }
    // The objects table, edited in place by the table view.
    HeaderObjectsModel &objects() { return m_objects; }
    // What the user should know about the file although it opened (the reader's warnings, in order).
    const std::vector<std::string> &warnings() const { return m_theme.warnings; }

    // Replaced pictures or table edits that the file does not hold yet.
    bool hasUnsavedChanges() const;

    // Makes `theme`, read from `path`, the document; the table shows its records, and they are the saved state.
    void adopt(Theme::OpenedTheme &&theme, const QString &path);

    // Records a successful save of `header` to `path`, which becomes the file Save writes. `reloaded` (the pictures
    // as the saved file holds them) replaces the pictures unless it is null.
    void markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                   Theme::PictureMap *reloaded);

    // Drops the theme: no document is open afterwards.
    void close();

private:
    Theme::OpenedTheme m_theme;  // its `header` holds the records as last opened or saved
    QString m_path;
    HeaderObjectsModel m_objects;
};

}  // namespace clusteredit
