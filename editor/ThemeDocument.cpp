#include "ThemeDocument.h"

#include <QFileInfo>

#include <utility>

namespace clusteredit {

namespace {

bool samePixels(const EIF::EifImageBase *a, const EIF::EifImageBase *b)
{
    return a != nullptr && b != nullptr && a->getWidth() == b->getWidth() && a->getRgbaData() == b->getRgbaData();
}

}  // namespace

QString ThemeDocument::fileName() const { return QFileInfo(m_path).fileName(); }

bool ThemeDocument::hasUnsavedChanges() const { return isOpen() && !m_undo.isClean(); }

std::unique_ptr<EIF::EifImageBase> ThemeDocument::exchangePicture(int index, std::unique_ptr<EIF::EifImageBase> picture)
{
    Theme::PictureRecord &record = m_theme.pictures.at(index);
    std::unique_ptr<EIF::EifImageBase> previous = std::move(record.eif);
    // The record held the file's own picture until now: kept to compare with and to revert to.
    if (!record.replaced)
        m_filePictures[index] = previous ? previous->clone() : nullptr;
    record.eif = std::move(picture);
    // Back at the file's own pixels (an undo, a revert) there is nothing a save would have to write.
    record.replaced = record.eif != nullptr && !samePixels(record.eif.get(), m_filePictures[index].get());
    if (!record.replaced)
        m_filePictures.erase(index);
    emit pictureChanged(index);
    return previous;
}

std::unique_ptr<EIF::EifImageBase> ThemeDocument::filePicture(int index) const
{
    const Theme::PictureRecord &record = m_theme.pictures.at(index);
    const EIF::EifImageBase *picture = record.replaced ? m_filePictures.at(index).get() : record.eif.get();
    return picture != nullptr ? picture->clone() : nullptr;
}

void ThemeDocument::adopt(Theme::OpenedTheme &&theme, const QString &path)
{
    m_undo.clear();
    m_filePictures.clear();
    m_theme = std::move(theme);
    m_path = path;
    m_objects.importLines(m_theme.header);
}

void ThemeDocument::markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                              Theme::PictureMap *reloaded)
{
    m_path = path;
    m_theme.header = header;
    // The file now holds every picture as the document shows it.
    m_filePictures.clear();
    if (reloaded != nullptr)
        m_theme.pictures = std::move(*reloaded);
    m_undo.setClean();
}

void ThemeDocument::close()
{
    m_undo.clear();
    m_filePictures.clear();
    m_theme = Theme::OpenedTheme();
    m_path.clear();
    m_objects.importLines({});
}

}  // namespace clusteredit
