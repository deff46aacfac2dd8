/*
 * Finds the sections that differ between two files, leaving out the image section. Each file's
 * sections are grouped by address, the two sets of addresses are merged, and the groups at each
 * address are compared position by position. The ordered map yields the results in ascending
 * address order.
 */
#include "SectionDiff.h"

#include "VbfFile.h"
#include "VbfImageSection.h"

#include <algorithm>
#include <map>

namespace Theme {

namespace {

// The sections of one file other than the image section, grouped by address in file order.
using SectionsByAddress = std::map<uint32_t, std::vector<const VbfBinarySection *>>;

// The map holds plain pointers into the sections that `vbf` owns, so it must not outlive the file
// or a change to its section list.
SectionsByAddress byAddress(const VbfFile &vbf)
{
    SectionsByAddress sections;
    for (size_t i = 0; i < vbf.sections.size(); ++i)
        if (i != kImageSectionIndex)
            sections[vbf.sections[i]->address].push_back(vbf.sections[i].get());
    return sections;
}

bool sameSection(const VbfBinarySection &a, const VbfBinarySection &b)
{
    // The stored CRC-16 counts by itself: equal data with different stored CRCs is a change. The
    // cheap fields come first, so the data is compared only when they agree.
    return a.length == b.length && a.crc16 == b.crc16 && a.data == b.data;
}

// The pairs of one address: matched ones that differ, then those only one file has.
void compareAtAddress(uint32_t address, const std::vector<const VbfBinarySection *> &inA,
                      const std::vector<const VbfBinarySection *> &inB, std::vector<SectionDiff> &diffs)
{
    // Runs to the longer list: with three sections in A and two in B, the first two are paired and
    // the third is reported as removed.
    const size_t count = std::max(inA.size(), inB.size());
    for (size_t i = 0; i < count; ++i) {
        const VbfBinarySection *a = i < inA.size() ? inA[i] : nullptr;
        const VbfBinarySection *b = i < inB.size() ? inB[i] : nullptr;
        if (a && b && sameSection(*a, *b))
            continue;
        SectionDiff diff;
        diff.address = address;
        diff.status = !a ? SectionStatus::Added : !b ? SectionStatus::Removed : SectionStatus::Changed;
        if (a) {
            diff.lengthA = a->length;
            diff.crcA = a->crc16;
        }
        if (b) {
            diff.lengthB = b->length;
            diff.crcB = b->crc16;
        }
        diffs.push_back(diff);
    }
}

}  // namespace

std::vector<SectionDiff> compareSections(const VbfFile &a, const VbfFile &b)
{
    const SectionsByAddress sectionsA = byAddress(a);
    const SectionsByAddress sectionsB = byAddress(b);
    // Serves only for its keys, the union of both files' addresses. insert keeps an entry that is
    // already there, so the lists in it may be A's alone and the loop looks each file up again.
    SectionsByAddress addresses = sectionsA;
    addresses.insert(sectionsB.begin(), sectionsB.end());
    // Stands for the list of a file without sections at an address; it is a named object because
    // the lambda returns a reference to it.
    const std::vector<const VbfBinarySection *> none;
    const auto at = [&none](const SectionsByAddress &sections, uint32_t address) -> const auto &
    {
        const auto found = sections.find(address);
        return found == sections.end() ? none : found->second;
    };
    std::vector<SectionDiff> diffs;
    for (const auto &entry : addresses)
        compareAtAddress(entry.first, at(sectionsA, entry.first), at(sectionsB, entry.first), diffs);
    return diffs;
}

}  // namespace Theme
