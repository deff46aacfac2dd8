#include "ThemeDocument.h"

#include <QFileInfo>

#include <stdexcept>
#include <string>
#include <utility>

#include "ImageSectionView.h"
#include "VbfImageSection.h"

namespace clusteredit {

namespace {

bool samePixels(const EIF::EifImageBase *a, const EIF::EifImageBase *b)
{
    return a != nullptr && b != nullptr && a->getWidth() == b->getWidth() && a->getRgbaData() == b->getRgbaData();
}

}  // namespace

QString ThemeDocument::fileName() const { return QFileInfo(m_path).fileName(); }

bool ThemeDocument::hasUnsavedChanges() const { return isOpen() && !m_undo.isClean(); }

ThemeDocument::Picture ThemeDocument::exchangePicture(int index, Picture picture)
{
    Theme::PictureRecord &record = m_theme.pictures.at(index);
    Picture previous = record.replacement ? record.replacement : filePicture(index);
    // Back at the file's own pixels (an undo, a revert) there is nothing a save would have to write.
    if (picture && samePixels(picture.get(), filePicture(index).get()))
        picture = nullptr;
    record.replacement = std::move(picture);
    record.replaced = record.replacement != nullptr;
    emit pictureChanged(index);
    return previous;
}

ThemeDocument::Picture ThemeDocument::filePicture(int index) const
{
    const Theme::PictureRecord &record = m_theme.pictures.at(index);
    return m_theme.pictures.cache().picture(index, record.archive);
}

std::vector<ByteView> ThemeDocument::fonts() const
{
    if (!isOpen())
        return {};
    const ImageSectionView section(Theme::imageSectionData(m_theme.vbf));
    std::vector<ByteView> fonts;
    for (const auto &font : section.fonts())
        fonts.push_back(font.bytes);
    for (const auto &[index, bytes] : m_fonts)
        fonts.at(size_t(index)) = bytes;
    return fonts;
}

std::vector<uint8_t> ThemeDocument::exchangeFont(int index, std::vector<uint8_t> font)
{
    const std::vector<ByteView> shown = fonts();
    if (index < 0 || size_t(index) >= shown.size())
        throw std::out_of_range("Font " + std::to_string(index) + " is not in the theme");
    std::vector<uint8_t> previous = shown[size_t(index)].toVector();
    const ByteView own = ImageSectionView(Theme::imageSectionData(m_theme.vbf)).fonts()[size_t(index)].bytes;
    // Back at the file's own bytes (an undo) there is nothing a save would have to write.
    if (ByteView(font) == own)
        m_fonts.erase(index);
    else
        m_fonts[index] = std::move(font);
    return previous;
}

void ThemeDocument::adopt(Theme::OpenedTheme &&theme, const QString &path)
{
    m_undo.clear();
    m_theme = std::move(theme);
    m_path = path;
    m_fonts.clear();
    m_objects.importLines(m_theme.header);
}

void ThemeDocument::markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                              Theme::PictureMap *reloaded)
{
    m_path = path;
    m_theme.header = header;
    // The file now holds every picture as the document shows it.
    if (reloaded != nullptr)
        m_theme.pictures = std::move(*reloaded);
    m_fonts.clear();  // the file holds them now
    m_undo.setClean();
}

void ThemeDocument::close()
{
    m_undo.clear();
    m_theme = Theme::OpenedTheme();
    m_path.clear();
    m_fonts.clear();
    m_objects.importLines({});
}

}  // namespace clusteredit
