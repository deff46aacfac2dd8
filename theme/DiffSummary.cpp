/*
 * Condenses a theme comparison into one line of comma-separated parts. diffSummary collects the
 * parts in a fixed order, pictures first and the header last, then joins them. Most counts appear
 * only when they are not 0, but changed pictures, changed objects and the header state are always
 * given. Two equal themes thus read "0 pictures changed, 0 objects changed, header same".
 */
#include "DiffSummary.h"

#include <vector>

namespace Theme {

namespace {

std::string counted(size_t count, const std::string &noun, const std::string &verb)
{
    // Gives "1 font added" but "0 fonts added" and "2 fonts added"; the plural is a bare "s", so
    // `noun` must be one that takes it.
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s") + ' ' + verb;
}

// Adds "<n> <noun>(s) <verb>" to `parts` when `count` is not 0.
void addCount(std::vector<std::string> &parts, size_t count, const std::string &noun, const std::string &verb)
{
    if (count != 0)
        parts.push_back(counted(count, noun, verb));
}

size_t sectionsWith(const std::vector<SectionDiff> &sections, SectionStatus status)
{
    size_t count = 0;
    for (const auto &section : sections)
        count += section.status == status ? 1 : 0;
    return count;
}

}  // namespace

std::string diffSummary(const ThemeDiff &diff)
{
    const auto &pictures = diff.pictures;
    const auto &objects = diff.objects;
    // Pushed directly and not through addCount, so that a count of 0 shows as well.
    std::vector<std::string> parts{counted(pictures.changed.size(), "picture", "changed")};
    addCount(parts, pictures.added.size(), "picture", "added");
    addCount(parts, pictures.removed.size(), "picture", "removed");
    if (pictures.reencoded != 0)
        parts.push_back(std::to_string(pictures.reencoded) + " re-encoded");
    // The count is both value and condition: 0 skips the part.
    if (const size_t problems = pictures.descriptorProblems.size())
        parts.push_back(std::to_string(problems) + (problems == 1 ? " descriptor problem" : " descriptor problems"));
    parts.push_back(counted(size_t(objects.changedRows()), "object", "changed"));
    addCount(parts, objects.added.size(), "object", "added");
    addCount(parts, objects.removed.size(), "object", "removed");
    addCount(parts, sectionsWith(diff.sections, SectionStatus::Changed), "section", "changed");
    addCount(parts, sectionsWith(diff.sections, SectionStatus::Added), "section", "added");
    addCount(parts, sectionsWith(diff.sections, SectionStatus::Removed), "section", "removed");
    addCount(parts, diff.fonts.changed.size(), "font", "changed");
    addCount(parts, diff.fonts.added.size(), "font", "added");
    addCount(parts, diff.fonts.removed.size(), "font", "removed");
    if (!diff.unknownIntSame())
        parts.push_back("unknownInt changed");
    parts.push_back(diff.header.same() ? "header same" : "header changed");
    std::string line;
    for (const auto &part : parts)
        line += (line.empty() ? "" : ", ") + part;
    return line;
}

}  // namespace Theme
