#include "ThemeDocument.h"

#include <QFileInfo>

#include <cstring>
#include <utility>

namespace clusteredit {

namespace {

bool sameRecords(const std::vector<ImageSection::HeaderRecord> &a, const std::vector<ImageSection::HeaderRecord> &b)
{
    static_assert(sizeof(ImageSection::HeaderRecord) == 24, "records compare as plain bytes");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ImageSection::HeaderRecord)) == 0);
}

}  // namespace

QString ThemeDocument::fileName() const { return QFileInfo(m_path).fileName(); }

bool ThemeDocument::hasUnsavedChanges() const
{
    if (!isOpen())
        return false;
    for (const auto &entry : m_theme.pictures)
        if (entry.second.replaced)
            return true;
    return !sameRecords(m_objects.exportLines(), m_theme.header);
}

void ThemeDocument::adopt(Theme::OpenedTheme &&theme, const QString &path)
{
    m_theme = std::move(theme);
    m_path = path;
    m_objects.importLines(m_theme.header);
}

void ThemeDocument::markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                              Theme::PictureMap *reloaded)
{
    m_path = path;
    m_theme.header = header;
    if (reloaded != nullptr)
        m_theme.pictures = std::move(*reloaded);
}

void ThemeDocument::close()
{
    m_theme = Theme::OpenedTheme();
    m_path.clear();
    m_objects.importLines({});
}

}  // namespace clusteredit
