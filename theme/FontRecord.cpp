/*
 * Keeps a list of a section's font items as views into its bytes, not as copies. fontRecords
 * builds the list, inspectStoredFonts adds what the probe finds, and recordFontsSaved moves the
 * views to the blob just written. In between, a replacement takes precedence over the stored font
 * in bytes and inspection.
 */
#include "FontRecord.h"

#include "ImageSectionView.h"
#include "VbfImageSection.h"

namespace Theme {

ByteView FontRecord::bytes() const { return replacement ? ByteView(replacement->bytes) : stored; }

FontInspection FontRecord::inspection() const
{
    if (!replacement)
        return storedInspection;
    FontInspection inspection;
    inspection.facts = replacement->facts;
    return inspection;
}

std::vector<FontRecord> fontRecords(const ImageSectionView &section)
{
    std::vector<FontRecord> fonts;
    for (const ImageSectionView::ItemRef &item : section.fonts()) {
        FontRecord record;
        // Taken before the push_back, so the index equals the item's position, by which
        // recordFontsSaved finds it again.
        record.index = static_cast<int>(fonts.size());
        record.stored = item.bytes;
        fonts.push_back(std::move(record));
    }
    return fonts;
}

void inspectStoredFonts(std::vector<FontRecord> &fonts, const FontProbeLimits &limits)
{
    for (FontRecord &record : fonts)
        record.storedInspection = inspectFont(record.stored, limits);
}

void recordFontsSaved(const std::vector<uint8_t> &blob, std::vector<FontRecord> &fonts)
{
    const ImageSectionView section(blob);
    for (FontRecord &record : fonts) {
        const auto at = static_cast<size_t>(record.index);
        if (at >= section.fonts().size())
            continue;
        record.stored = section.fonts()[at].bytes;
        if (record.replacement) {
            // This must come before the reset, because inspection() takes the facts from the
            // replacement.
            record.storedInspection = record.inspection();
            record.replacement.reset();
        }
    }
}

}  // namespace Theme
