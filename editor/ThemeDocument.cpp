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

ThemeDocument::Picture ThemeDocument::exchangePicture(int index, Picture picture, QStringList &notes)
{
    Theme::PictureRecord &record = m_theme.pictures.at(index);
    Picture previous = record.replacement ? record.replacement : filePicture(index);
    // Back at the file's own pixels (an undo, a revert) there is nothing a save would have to write.
    if (picture && samePixels(picture.get(), filePicture(index).get()))
        picture = nullptr;
    record.replacement = std::move(picture);
    record.replaced = record.replacement != nullptr;
    QStringList &kept = m_pictureNotes[index];
    kept.swap(notes);
    if (kept.isEmpty())
        m_pictureNotes.erase(index);
    emit pictureChanged(index);
    return previous;
}

QStringList ThemeDocument::pictureNotes(int index) const
{
    const auto record = m_theme.pictures.find(index);
    const auto notes = m_pictureNotes.find(index);
    if (record == m_theme.pictures.end() || !record->second.replaced || notes == m_pictureNotes.end())
        return {};
    return notes->second;
}

ThemeDocument::Picture ThemeDocument::filePicture(int index) const
{
    const Theme::PictureRecord &record = m_theme.pictures.at(index);
    return m_theme.pictures.cache().picture(index, record.archive);
}

ThemeDocument::Font ThemeDocument::exchangeFont(int index, Font font)
{
    Theme::FontRecord &record = m_theme.fonts.at(size_t(index));
    if (font && ByteView(font->bytes) == record.stored)
        font = nullptr;
    // The file's font is handed out as bytes, not as "no replacement": after a save the file holds another font, and
    // an undo must still bring back this one.
    Font previous = record.replacement
                        ? record.replacement
                        : std::make_shared<const Theme::LoadedFont>(Theme::LoadedFont{
                              record.stored.toVector(), record.storedInspection.facts.value_or(Theme::FontFacts{})});
    record.replacement = std::move(font);
    emit fontChanged(index);
    return previous;
}

void ThemeDocument::adopt(Theme::OpenedTheme &&theme, const QString &path)
{
    m_undo.clear();
    m_theme = std::move(theme);
    m_pictureNotes.clear();
    m_path = path;
    m_signatureWarned = false;
    m_objects.importLines(m_theme.header);
    emit fontsReset();
}

void ThemeDocument::markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                              Theme::PictureMap *reloaded)
{
    m_path = path;
    m_theme.header = header;
    // The file now holds every picture as the document shows it.
    if (reloaded != nullptr)
        m_theme.pictures = std::move(*reloaded);
    m_undo.setClean();
    emit fontsReset();  // the save wrote the replaced fonts (packVBF), which are now the file's own
}

void ThemeDocument::close()
{
    m_undo.clear();
    m_theme = Theme::OpenedTheme();
    m_pictureNotes.clear();
    m_path.clear();
    m_signatureWarned = false;
    m_objects.importLines({});
    emit fontsReset();
}

}  // namespace clusteredit
