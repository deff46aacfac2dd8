/*
 * Opens a second theme file, compares it with the document once in the constructor, and answers
 * the later queries from the stored result. Changed pictures and changed cells are indexed there
 * by picture number and by (row, column), so looking one up does not scan the diff. Side A is the
 * document and side B the other file, so "removed" means present only in the document. The mark
 * methods give one word and the details methods the text behind it; otherPicture alone goes back
 * to the other file's bytes.
 */
#include "ThemeComparison.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

#include "DiffSummary.h"
#include "FirmwareOpen.h"
#include "PictureDecode.h"
#include "VbfImageSection.h"

namespace clusteredit {

namespace {

QString sizeText(unsigned width, unsigned height) { return QString("%1 x %2").arg(width).arg(height); }

QString descriptorText(uint32_t width, uint32_t height, unsigned type)
{
    return QString("%1 type %2").arg(sizeText(width, height)).arg(type);
}

// The lines of a changed picture, the other theme's side after the arrow.
QStringList changeLines(const Theme::PictureChange &change)
{
    QStringList lines;
    if (change.nameChanged)
        lines << QString("Name: %1 -> %2")
                     .arg(QString::fromStdString(change.nameA), QString::fromStdString(change.nameB));
    if (change.typeChanged)
        lines << QString("Type: %1 -> %2").arg(change.typeA).arg(change.typeB);
    if (change.sizeChanged)
        lines << QString("Size: %1 -> %2")
                     .arg(sizeText(change.widthA, change.heightA), sizeText(change.widthB, change.heightB));
    // Tests whether a count is present, not whether it is above zero. The total is side A's area,
    // multiplied in 64 bits so that it cannot wrap at 32: 800 x 480 gives 384000.
    if (change.pixelsDiffering)
        lines << QString("Pixels: %1 of %2 differ")
                     .arg(*change.pixelsDiffering)
                     .arg(uint64_t(change.widthA) * uint64_t(change.heightA));
    else if (change.pixelsChanged)
        lines << "Pixels: sizes differ";
    if (change.descriptorChanged)
        lines << QString("Descriptor: %1 -> %2")
                     .arg(descriptorText(change.descriptorA.width, change.descriptorA.height, change.descriptorA.type),
                          descriptorText(change.descriptorB.width, change.descriptorB.height, change.descriptorB.type));
    return lines;
}

// Needs `indices` in ascending order; in an unsorted list the binary search could miss an index
// that is there, and the font or row would silently count as unchanged.
bool contains(const std::vector<int> &indices, int index)
{
    return std::binary_search(indices.begin(), indices.end(), index);
}

}  // namespace

ThemeComparison::ThemeComparison(const VbfFile &document, const std::filesystem::path &otherPath,
                                 const Theme::ProgressFn &progress, const VbfFile::WarningSink &onWarning)
    : m_otherName(QString::fromStdString(otherPath.filename().u8string()))
{
    try {
        Theme::openFirmware(m_other, otherPath, onWarning);
    } catch (const std::exception &error) {
        // The reader's messages do not all name the file; the message box must.
        throw std::runtime_error(m_otherName.toStdString() + ": " + error.what());
    }
    m_diff = Theme::compareThemes(document, m_other, progress);
    // compareThemes has read the section, so it parses.
    m_otherBytes = std::make_unique<Theme::ImageSectionBytes>(m_other);
    // The view reads from m_otherBytes, which therefore has to be built first and outlive it; the
    // members' declaration order destroys the view before the bytes.
    m_otherSection = std::make_unique<ImageSectionView>(m_otherBytes->data());
    // The map keeps addresses of elements inside m_diff, so that list must not change after this
    // point. A copied object would point into the original's diff, which the deleted copy
    // operations rule out.
    for (const Theme::PictureChange &change : m_diff.pictures.changed)
        m_pictures[change.index] = &change;
    for (const Theme::ObjectFieldDiff &field : m_diff.objects.changed)
        m_cells[{field.row, field.column}] = field.b;
}

QString ThemeComparison::summary() const { return QString::fromStdString(Theme::diffSummary(m_diff)); }

const Theme::PictureChange *ThemeComparison::pictureChange(int index) const
{
    const auto found = m_pictures.find(index);
    return found == m_pictures.end() ? nullptr : found->second;
}

bool ThemeComparison::pictureOnlyHere(int index) const
{
    // Pictures are matched by position, so only the tail can be missing: with countA 12 and countB
    // 10, indexes 10 and 11 are only here. When B has as many or more, no index passes.
    return index >= m_diff.pictures.countB && index < m_diff.pictures.countA;
}

QString ThemeComparison::pictureMark(int index) const
{
    if (pictureChange(index))
        return "changed";
    return pictureOnlyHere(index) ? "removed" : QString();
}

QString ThemeComparison::pictureDetails(int index) const
{
    QStringList lines;
    if (const Theme::PictureChange *change = pictureChange(index))
        lines = changeLines(*change);
    else if (pictureOnlyHere(index))
        lines << QString("Not in %1").arg(m_otherName);
    // Runs for unchanged pictures too, so a picture with an empty mark can still have details.
    for (const Theme::DescriptorProblem &problem : m_diff.pictures.descriptorProblems) {
        const Theme::DescriptorMismatch &mismatch = problem.mismatch;
        if (mismatch.index != index)
            continue;
        lines << QString("Descriptor problem in %1: descriptor says %2, archive holds %3")
                     .arg(problem.side == Theme::DiffSide::A ? QString("this theme") : m_otherName,
                          descriptorText(mismatch.descriptorWidth, mismatch.descriptorHeight, mismatch.descriptorType),
                          descriptorText(mismatch.width, mismatch.height, mismatch.type));
    }
    return lines.join('\n');
}

QString ThemeComparison::fontMark(int index) const
{
    if (contains(m_diff.fonts.changed, index))
        return "changed";
    return contains(m_diff.fonts.removed, index) ? "removed" : QString();
}

QString ThemeComparison::fontDetails(int index) const
{
    const auto other = m_diff.fonts.inB.find(index);
    // A changed font without an entry in inB has no label to show and falls through to the checks
    // below.
    if (contains(m_diff.fonts.changed, index) && other != m_diff.fonts.inB.end())
        return QString("In %1: %2").arg(m_otherName, QString::fromStdString(Theme::fontLabel(other->second)));
    if (contains(m_diff.fonts.removed, index))
        return QString("Not in %1").arg(m_otherName);
    return QString();
}

QStringList ThemeComparison::fontsOnlyThere() const
{
    QStringList lines;
    for (int index : m_diff.fonts.added) {
        const auto found = m_diff.fonts.inB.find(index);
        // A font missing from inB is still listed, with an empty label.
        const std::string label = found == m_diff.fonts.inB.end() ? "" : Theme::fontLabel(found->second);
        lines << QString("Font %1: %2").arg(index).arg(QString::fromStdString(label));
    }
    return lines;
}

std::optional<uint32_t> ThemeComparison::otherValue(int row, int column) const
{
    const auto found = m_cells.find({row, column});
    // Absence is nullopt and not 0, because 0 can be a real cell value.
    if (found == m_cells.end())
        return std::nullopt;
    return found->second;
}

bool ThemeComparison::rowOnlyHere(int row) const { return contains(m_diff.objects.removed, row); }

std::unique_ptr<EIF::EifImageBase> ThemeComparison::otherPicture(int index) const
{
    const auto &images = m_otherSection->images();
    if (index < 0 || size_t(index) >= images.size())
        return nullptr;
    // Decodes anew on each call and stores nothing; the caller owns the result.
    return Theme::decodePicture(images[size_t(index)].bytes, index).picture;
}

}  // namespace clusteredit
