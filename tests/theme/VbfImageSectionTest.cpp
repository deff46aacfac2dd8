#include "VbfImageSection.h"
#include "TestFiles.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTest;
using testsupport::errorOf;

TEST(VbfImageSection, ReadsAndReplacesSectionOne)
{
    const std::vector<uint8_t> other = {1, 2, 3};
    const std::vector<uint8_t> blob = sectionBlob({});
    VbfFile vbf;
    fillVbf(vbf, {other, blob});

    EXPECT_EQ(Theme::imageSectionBytes(vbf), blob);
    ImageSection section = Theme::readImageSection(vbf);
    ASSERT_EQ(section.header.size(), 2u);
    EXPECT_EQ(section.unknownInt, 7u);

    section.header.pop_back();
    Theme::replaceImageSection(vbf, section);
    EXPECT_EQ(Theme::readImageSection(vbf).header.size(), 1u);
    std::vector<uint8_t> first;
    vbf.GetSectionRaw(0, first);
    EXPECT_EQ(first, other);
}

TEST(VbfImageSection, EveryStepRefusesAFileWithoutSectionOne)
{
    VbfFile vbf;
    fillVbf(vbf, {sectionBlob({})});
    ImageSection section;
    section.Parse(sectionBlob({}));
    for (const auto &step : std::vector<std::function<void()>>{
             [&] { Theme::imageSectionBytes(vbf); },
             [&] { Theme::readImageSection(vbf); },
             [&] { Theme::replaceImageSection(vbf, section); },
         }) {
        EXPECT_EQ(errorOf(step), "Can't get image section");
    }
    EXPECT_EQ(vbf.sections.at(0)->data, sectionBlob({})) << "a failed replace changes nothing";

    fillVbf(vbf, {{}, {1, 2, 3}});
    EXPECT_EQ(errorOf([&] { Theme::readImageSection(vbf); }).rfind("Parse image section error.", 0), 0u);
}
