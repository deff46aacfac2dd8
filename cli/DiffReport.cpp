/*
 * Turns a finished theme comparison into either a line-per-change text report or one JSON
 * document, and words the error for a comparison that failed. Both reports walk the same diff in
 * the same order: header, sections, objects, pictures, fonts, then the unknownInt value. The print
 * functions stream straight to the output, while the write functions append to a shared JSON
 * writer, so each must close what it opens or hand it over to a partner that does. Nothing is
 * compared here; the flags, counts and optional values of the diff decide what appears.
 */
#include "DiffReport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "DiffSummary.h"
#include "Format.h"

namespace clustertool {

namespace {

using Theme::PictureChange;
using Theme::SectionDiff;
using Theme::SectionStatus;
using Theme::ThemeDiff;

// Goes from the most to the least visible difference and returns at the first that applies. The
// status tests come first because an added section is read only through lengthB and a removed one
// only through lengthA. Past them, both lengths and both CRCs must be set, since they are
// dereferenced unchecked.
std::string lengthChange(const SectionDiff &section)
{
    if (section.status == SectionStatus::Added)
        return "added (length " + std::to_string(*section.lengthB) + ')';
    if (section.status == SectionStatus::Removed)
        return "removed (length " + std::to_string(*section.lengthA) + ')';
    if (*section.lengthA != *section.lengthB)
        return "changed (length " + std::to_string(*section.lengthA) + " -> " + std::to_string(*section.lengthB) + ')';
    if (*section.crcA != *section.crcB)
        return "changed (CRC-16 " + hex16(*section.crcA) + " -> " + hex16(*section.crcB) + ')';
    // Reached when length and CRC agree but the section is still marked as changed: a 16-bit
    // checksum can be equal for different data.
    return "changed (data)";
}

// Gives only the line number and the kind of change; the text of both sides is found in the JSON
// report.
void printHeader(std::ostream &out, const Theme::HeaderDiff &header)
{
    for (const auto &line : header.lines) {
        // A side without a value lacks the line, so a missing `a` means the line exists only in
        // the second theme.
        const char *what = !line.a ? "added" : !line.b ? "removed" : "changed";
        out << "header: line " << line.line << ' ' << what << '\n';
    }
}

void printSections(std::ostream &out, const std::vector<SectionDiff> &sections)
{
    for (const auto &section : sections)
        out << "section " << hex32(section.address) << ": " << lengthChange(section) << '\n';
}

// Rows are stored from zero and shown from one, so row 0 prints as "object 1". The JSON report
// keeps the stored row, so the two numbers differ by one for the same object.
void printObjects(std::ostream &out, const Theme::ObjectsDiff &objects)
{
    for (const auto &field : objects.changed)
        out << "object " << field.row + 1 << ": " << field.field << ' ' << field.a << " -> " << field.b << '\n';
    for (int row : objects.added)
        out << "object " << row + 1 << ": added\n";
    for (int row : objects.removed)
        out << "object " << row + 1 << ": removed\n";
}

std::string size(unsigned width, unsigned height) { return std::to_string(width) + 'x' + std::to_string(height); }

// Shared by descriptors and by the archive's own values, so both read alike in a message, for
// example "16x8 type 2".
std::string described(uint32_t width, uint32_t height, unsigned type)
{
    return size(width, height) + " type " + std::to_string(type);
}

std::string described(const Theme::PictureDescriptor &descriptor)
{
    return described(descriptor.width, descriptor.height, descriptor.type);
}

// The lines of one changed picture, named as in the first theme.
void printPictureChange(std::ostream &out, const PictureChange &change)
{
    // The prefix carries the old name even if the name changed, so that all lines of a picture can
    // be matched to each other. Names pass through printable because they come from the theme and
    // must not break the line.
    const std::string named = "picture " + std::to_string(change.index) + ' ' + printable(change.nameA) + ": ";
    if (change.nameChanged)
        out << "picture " << change.index << ": name " << printable(change.nameA) << " -> " << printable(change.nameB)
            << '\n';
    // Each flag is tested on its own, so one picture can give several lines. The casts make the
    // types print as numbers even if they are held in a character-sized integer.
    if (change.typeChanged)
        out << named << "type " << unsigned(change.typeA) << " -> " << unsigned(change.typeB) << '\n';
    if (change.sizeChanged)
        out << named << "size " << size(change.widthA, change.heightA) << " -> " << size(change.widthB, change.heightB)
            << '\n';
    // Tests whether a count exists, not whether it is above zero. The total uses the first theme's
    // size and is multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits. Without a
    // count, changed pixels are reported as not comparable because of their sizes.
    if (change.pixelsDiffering)
        out << named << "pixels (" << *change.pixelsDiffering << " of "
            << uint64_t(change.widthA) * uint64_t(change.heightA) << " differ)\n";
    else if (change.pixelsChanged)
        out << named << "pixels (sizes differ)\n";
    if (change.descriptorChanged)
        out << named << "descriptor " << described(change.descriptorA) << " -> " << described(change.descriptorB)
            << '\n';
}

// These short names are also the values of "side" in the JSON report, so changing them changes
// that format.
const char *sideName(Theme::DiffSide side) { return side == Theme::DiffSide::A ? "a" : "b"; }

// Reports a disagreement inside one theme, between a picture's descriptor and what the archive
// holds, rather than a difference between the two themes.
void printDescriptorProblem(std::ostream &out, const Theme::DescriptorProblem &problem)
{
    const Theme::DescriptorMismatch &mismatch = problem.mismatch;
    out << "picture " << mismatch.index << ' ' << printable(problem.name) << ": descriptor problem in "
        << sideName(problem.side) << " (descriptor says "
        << described(mismatch.descriptorWidth, mismatch.descriptorHeight, mismatch.descriptorType) << ", archive holds "
        << described(mismatch.width, mismatch.height, mismatch.type) << ")\n";
}

// Picture indices are printed as stored, without the one added to object rows.
void printPictures(std::ostream &out, const Theme::PicturesDiff &pictures)
{
    for (const auto &change : pictures.changed)
        printPictureChange(out, change);
    for (const auto &entry : pictures.added)
        out << "picture " << entry.index << ' ' << printable(entry.name) << ": added\n";
    for (const auto &entry : pictures.removed)
        out << "picture " << entry.index << ' ' << printable(entry.name) << ": removed\n";
    for (const auto &problem : pictures.descriptorProblems)
        printDescriptorProblem(out, problem);
}

void printFonts(std::ostream &out, const Theme::FontsDiff &fonts)
{
    // The first pair spells out its type because the list's element type is deduced from it alone;
    // the other two braces then convert to it. Its second member is a reference, so the index
    // vectors are not copied.
    for (const auto &[kind, indices] : {std::pair<const char *, const std::vector<int> &>{"changed", fonts.changed},
                                        {"added", fonts.added},
                                        {"removed", fonts.removed}}) {
        for (int index : indices)
            out << "font " << index << ": " << kind << ' ' << printable(Theme::fontChangeLabel(fonts, index)) << '\n';
    }
}

// JSON output.

void writeIndices(JsonWriter &writer, const char *key, const std::vector<int> &indices)
{
    writer.Key(key);
    writer.StartArray();
    for (int index : indices)
        writer.Int(index);
    writer.EndArray();
}

// Keeps an absent value apart from zero: an empty optional becomes null, while a stored 0 stays 0.
// Writing as 64 bits lets one template serve the lengths and the pixel counts.
template <typename T>
void writeOptionalUint(JsonWriter &writer, const std::optional<T> &value)
{
    if (value)
        writer.Uint64(*value);
    else
        writer.Null();
}

// An absent text becomes null and an empty one stays an empty string, so a missing header line
// differs from a blank one.
void writeOptionalString(JsonWriter &writer, const std::optional<std::string> &text)
{
    if (text)
        writeString(writer, *text);
    else
        writer.Null();
}

void writeHeader(JsonWriter &writer, const Theme::HeaderDiff &header)
{
    writer.Key("header");
    writer.StartObject();
    writer.Key("same");
    writer.Bool(header.same());
    writer.Key("lines");
    writer.StartArray();
    for (const auto &line : header.lines) {
        writer.StartObject();
        writer.Key("line");
        writer.Int(line.line);
        writer.Key("a");
        writeOptionalString(writer, line.a);
        writer.Key("b");
        writeOptionalString(writer, line.b);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new status. Changed leaves the switch and shares the final return, which gives every path a
// value.
const char *statusName(SectionStatus status)
{
    switch (status) {
    case SectionStatus::Added: return "added";
    case SectionStatus::Removed: return "removed";
    case SectionStatus::Changed: break;
    }
    return "changed";
}

// The address is a plain number here, not hex as in the text report. CRCs are not written, so a
// section whose data changed at equal length shows "changed" with two equal lengths.
void writeSections(JsonWriter &writer, const std::vector<SectionDiff> &sections)
{
    writer.Key("sections");
    writer.StartArray();
    for (const auto &section : sections) {
        writer.StartObject();
        writer.Key("address");
        writer.Uint(section.address);
        writer.Key("status");
        writer.String(statusName(section.status));
        writer.Key("lengthA");
        writeOptionalUint(writer, section.lengthA);
        writer.Key("lengthB");
        writeOptionalUint(writer, section.lengthB);
        writer.EndObject();
    }
    writer.EndArray();
}

// Opens the part `key` of the objects or the pictures: its two counts and its "changed" array.
void beginCountedPart(JsonWriter &writer, const char *key, int countA, int countB)
{
    writer.Key(key);
    writer.StartObject();
    writer.Key("countA");
    writer.Int(countA);
    writer.Key("countB");
    writer.Int(countB);
    writer.Key("changed");
    // The array and the object around it stay open on return; the caller adds the changed entries
    // and must then close both.
    writer.StartArray();
}

// Closes the objects' "changed" array and writes their "added" and "removed" arrays.
void endCountedPart(JsonWriter &writer, const std::vector<int> &added, const std::vector<int> &removed)
{
    writer.EndArray();
    writeIndices(writer, "added", added);
    writeIndices(writer, "removed", removed);
    writer.EndObject();
}

void writeObjects(JsonWriter &writer, const Theme::ObjectsDiff &objects)
{
    beginCountedPart(writer, "objects", objects.countA, objects.countB);
    for (const auto &field : objects.changed) {
        writer.StartObject();
        writer.Key("row");
        writer.Int(field.row);
        writer.Key("field");
        writer.String(field.field.c_str());
        writer.Key("a");
        writer.Uint(field.a);
        writer.Key("b");
        writer.Uint(field.b);
        writer.EndObject();
    }
    endCountedPart(writer, objects.added, objects.removed);
}

// Lists the names of the flags that are set, in a fixed order; with none set the array is empty
// but still present.
void writeChanges(JsonWriter &writer, const PictureChange &change)
{
    writer.Key("changes");
    writer.StartArray();
    if (change.nameChanged)
        writer.String("name");
    if (change.typeChanged)
        writer.String("type");
    if (change.sizeChanged)
        writer.String("size");
    if (change.pixelsChanged)
        writer.String("pixels");
    if (change.descriptorChanged)
        writer.String("descriptor");
    writer.EndArray();
}

// Used for picture descriptors and for the archive's side of a problem, so both have the same
// three members.
void writeDescriptor(JsonWriter &writer, const char *key, uint32_t width, uint32_t height, unsigned type)
{
    writer.Key(key);
    writer.StartObject();
    writer.Key("width");
    writer.Uint(width);
    writer.Key("height");
    writer.Uint(height);
    writer.Key("type");
    writer.Uint(type);
    writer.EndObject();
}

void writeDescriptorProblems(JsonWriter &writer, const std::vector<Theme::DescriptorProblem> &problems)
{
    writer.Key("descriptorProblems");
    writer.StartArray();
    for (const auto &problem : problems) {
        const Theme::DescriptorMismatch &mismatch = problem.mismatch;
        writer.StartObject();
        writer.Key("side");
        writer.String(sideName(problem.side));
        writer.Key("index");
        writer.Int(mismatch.index);
        writer.Key("name");
        writeString(writer, problem.name);
        writeDescriptor(writer, "descriptor", mismatch.descriptorWidth, mismatch.descriptorHeight,
                        mismatch.descriptorType);
        writeDescriptor(writer, "archive", mismatch.width, mismatch.height, mismatch.type);
        writer.EndObject();
    }
    writer.EndArray();
}

// Drops the names, so added and removed pictures appear in JSON as bare indices, in the order of
// the entries.
std::vector<int> indicesOf(const std::vector<Theme::PictureEntry> &entries)
{
    std::vector<int> indices;
    for (const auto &entry : entries)
        indices.push_back(entry.index);
    return indices;
}

void writePictures(JsonWriter &writer, const Theme::PicturesDiff &pictures)
{
    beginCountedPart(writer, "pictures", pictures.countA, pictures.countB);
    for (const auto &change : pictures.changed) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(change.index);
        writer.Key("nameA");
        writeString(writer, change.nameA);
        writer.Key("nameB");
        writeString(writer, change.nameB);
        writeChanges(writer, change);
        writer.Key("pixelsDiffering");
        writeOptionalUint(writer, change.pixelsDiffering);
        // Both keys are written for each changed picture, as null unless the descriptor changed,
        // so a reader finds the same members in every entry.
        for (const auto &[key, descriptor] :
             {std::pair{"descriptorA", change.descriptorA}, std::pair{"descriptorB", change.descriptorB}}) {
            if (change.descriptorChanged) {
                writeDescriptor(writer, key, descriptor.width, descriptor.height, descriptor.type);
            } else {
                writer.Key(key);
                writer.Null();
            }
        }
        writer.EndObject();
    }
    // Closed by hand instead of through endCountedPart, which would also end the object before
    // "reencoded" and the descriptor problems are in it.
    writer.EndArray();
    writeIndices(writer, "added", indicesOf(pictures.added));
    writeIndices(writer, "removed", indicesOf(pictures.removed));
    writer.Key("reencoded");
    writer.Int(pictures.reencoded);
    writeDescriptorProblems(writer, pictures.descriptorProblems);
    writer.EndObject();
}

// One side of a font's details: null when that theme lacks the font, else its names or why it does not parse.
void writeFontSide(JsonWriter &writer, const char *key, const std::map<int, Theme::FontInspection> &side, int index)
{
    writer.Key(key);
    const auto found = side.find(index);
    if (found == side.end()) {
        writer.Null();
        return;
    }
    const Theme::FontInspection &inspection = found->second;
    writer.StartObject();
    // The facts are dereferenced only after parses() confirms them; otherwise the object holds
    // just "problem", so readers can tell the cases apart by key.
    if (inspection.parses()) {
        writer.Key("family");
        writeString(writer, inspection.facts->family);
        writer.Key("style");
        writeString(writer, inspection.facts->style);
    } else {
        writer.Key("problem");
        writeString(writer, inspection.problem);
    }
    writer.EndObject();
}

void writeFonts(JsonWriter &writer, const Theme::FontsDiff &fonts)
{
    writer.Key("fonts");
    writer.StartObject();
    writeIndices(writer, "changed", fonts.changed);
    writeIndices(writer, "added", fonts.added);
    writeIndices(writer, "removed", fonts.removed);
    // Merges the three lists and sorts them so that the details run by index whatever the kind of
    // change: changed 4, added 1 and removed 2 give 1, 2, 4. Duplicates are not dropped, so this
    // counts on an index being in one list only.
    std::vector<int> listed = fonts.changed;
    listed.insert(listed.end(), fonts.added.begin(), fonts.added.end());
    listed.insert(listed.end(), fonts.removed.begin(), fonts.removed.end());
    std::sort(listed.begin(), listed.end());
    writer.Key("details");
    writer.StartArray();
    for (int index : listed) {
        writer.StartObject();
        writer.Key("index");
        writer.Int(index);
        writeFontSide(writer, "a", fonts.inA, index);
        writeFontSide(writer, "b", fonts.inB, index);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Written even when both values are equal, unlike the text report, which then leaves its line out.
void writeUnknownInt(JsonWriter &writer, const ThemeDiff &diff)
{
    writer.Key("unknownInt");
    writer.StartObject();
    writer.Key("same");
    writer.Bool(diff.unknownIntSame());
    writer.Key("a");
    writer.Uint(diff.unknownIntA);
    writer.Key("b");
    writer.Uint(diff.unknownIntB);
    writer.EndObject();
}

}  // namespace

// The summary is printed last and unconditionally, so even a comparison without differences gives
// output.
void printDiffText(std::ostream &out, const ThemeDiff &diff)
{
    printHeader(out, diff.header);
    printSections(out, diff.sections);
    printObjects(out, diff.objects);
    printPictures(out, diff.pictures);
    printFonts(out, diff.fonts);
    if (!diff.unknownIntSame())
        out << "image section: unknownInt " << diff.unknownIntA << " -> " << diff.unknownIntB << '\n';
    out << Theme::diffSummary(diff) << '\n';
}

// The document is built completely in memory and handed to the stream at the end, so an exception
// while building it leaves no partial JSON on the output.
void printDiffJson(std::ostream &out, const ThemeDiff &diff)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("same");
    writer.Bool(diff.same());
    writeHeader(writer, diff.header);
    writeSections(writer, diff.sections);
    writeObjects(writer, diff.objects);
    writePictures(writer, diff.pictures);
    writeFonts(writer, diff.fonts);
    writeUnknownInt(writer, diff);
    writer.EndObject();
    printJson(out, buffer);
}

// A negative picture number means the error concerns no particular picture, and the file name is
// then followed directly by the error text. Zero counts as a real picture.
std::string diffErrorMessage(const Theme::ThemeDiffError &error, const std::string &file)
{
    return file + ": " +
           (error.picture >= 0 ? pictureMessage(error.picture, error.pictureName, error.what()) : error.what());
}

}  // namespace clustertool
