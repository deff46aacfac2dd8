// The work of the editor's background tasks, run directly, without a window: what each outcome holds when the work
// fails, worded for the message box the window shows.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "DocumentTasks.h"
#include "TestFiles.h"
#include "ThemeComparison.h"
#include "ThemeFixture.h"

using namespace clusteredit;

namespace {

// Pictures are numbered 0 to 7, so kPictures itself is the first number the theme does not have.
// The tests use pictures 1, 2, 3 and 5, so the sample needs at least six.
const int kPictures = 8;

}  // namespace

class DocumentTasksTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_sample;

    // Everything the tests write goes into one temporary folder that lasts for the whole run, so
    // files of earlier tests are still there in later ones.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Gives a test its own file to damage or save over, so the shared sample stays intact. An
    // empty string means that the copy failed.
    QString copyOfSample(const QString &name) const
    {
        const QString copy = path(name);
        // QFile::copy refuses to replace an existing file. The comparison test runs once per data
        // row with the same two names, so its second run would get empty paths without this.
        QFile::remove(copy);
        return QFile::copy(m_sample, copy) ? copy : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = fixture::writeSample(path("theme.vbf"), kPictures, 2);
    }

    void failedOpenNamesThePictureAndKeepsTheWarnings()
    {
        const QString broken = copyOfSample("broken.vbf");
        fixture::breakPicture(broken, 5, "gauges/gauge_05.eif");
        // A wrong section checksum is only a warning, so opening goes on to the broken picture and
        // fails there. The outcome must then carry both the error and the warning that came before
        // it.
        fixture::spoilSectionChecksum(broken, 0);
        const OpenOutcome outcome = openTask(broken, {});
        QVERIFY(!outcome.theme);
        QVERIFY2(outcome.error.startsWith("Picture 5 (gauges/gauge_05.eif) in broken.vbf: "),
                 qPrintable(outcome.error));
        QCOMPARE(outcome.warnings.size(), 1);
        QVERIFY2(outcome.warnings[0].endsWith(" CRC16 mismatch"), qPrintable(outcome.warnings[0]));
    }

    void failedComparisonNamesTheFileItCameFrom_data()
    {
        QTest::addColumn<bool>("documentBroken");
        QTest::newRow("the other file") << false;
        QTest::newRow("the document") << true;
    }

    void failedComparisonNamesTheFileItCameFrom()
    {
        QFETCH(bool, documentBroken);
        const QString good = copyOfSample("good.vbf");
        const QString broken = copyOfSample("other.vbf");
        fixture::breakPicture(broken, 3, "needles/needle_03.eif");
        // The document is opened directly and not through openTask, which fails on a broken
        // picture and would leave nothing to compare. Its warnings are of no interest here and are
        // dropped.
        VbfFile document;
        document.OpenFile(fixture::toPath(documentBroken ? broken : good), [](const std::string &) {});
        // The document goes by the name passed in, the other file by its name on disk. With the
        // document broken, other.vbf is passed as "mine.vbf" and the error starts with "mine.vbf:
        // Picture 3"; otherwise it starts with "other.vbf: Picture 3".
        const CompareOutcome outcome =
            compareTask(document, documentBroken ? "mine.vbf" : "good.vbf", documentBroken ? good : broken, {});
        QVERIFY(!outcome.comparison);
        const QString prefix = documentBroken ? "mine.vbf" : "other.vbf";
        QVERIFY2(outcome.error.startsWith(prefix + ": Picture 3 (needles/needle_03.eif): "), qPrintable(outcome.error));
    }

    void failedModExportNamesTheStockFileAndWritesNothing()
    {
        const QString broken = copyOfSample("stock.vbf");
        fixture::breakPicture(broken, 3, "needles/needle_03.eif");
        Theme::OpenedTheme opened = Theme::openTheme(fixture::toPath(m_sample));
        ModExportRequest request;
        // Only the stock file is damaged; the opened theme is the good sample, so an error about
        // picture 3 can come from nowhere else.
        request.stockPath = broken;
        request.stockName = "stock.vbf";
        request.moddedName = "theme.vbf";
        request.details.name = "Red";
        request.target = path("red.zip");
        const ModExportOutcome outcome =
            exportModTask(opened.vbf, opened.pictures, opened.fonts, opened.header, request, {});
        QVERIFY2(outcome.error.startsWith("stock.vbf: Picture 3 (needles/needle_03.eif): "), qPrintable(outcome.error));
        // No other test writes red.zip, so finding it here would mean that the failed export left
        // a file behind.
        QVERIFY(!QFile::exists(request.target));
    }

    void modThatIsNoPackageFailsThePlan()
    {
        const Theme::OpenedTheme opened = Theme::openTheme(fixture::toPath(m_sample));
        // The theme file itself is passed as the mod: it exists and can be read, so the failure
        // comes from its content and not from a missing file. Note that this call takes the header
        // before the fonts, while exportModTask takes the fonts first.
        const ModPlanOutcome outcome = planModTask(m_sample, opened.pictures, opened.header, opened.fonts, {});
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(outcome.plan.results.empty());
    }

    void replacementOfAnotherSizeGivesBothSizes()
    {
        const fixture::ThemeContent content = fixture::load(m_sample);
        const Theme::PictureRecord &record = content.pictures.at(1);
        const QString wider = path("wider.bmp");
        fixture::writeBmp(wider, record.width + 1, record.height,
                          fixture::fewColourPixels(record.width + 1, record.height, 5));
        const ReplaceOutcome outcome = replaceTask(content.pictures, 1, wider);
        // The height is right and stands in both places of %2. A picture of 40 x 30, for example,
        // gives "Picture: 40 x 30, file: 41 x 30".
        QCOMPARE(outcome.error, QString("Replaced picture size mismatch\nPicture: %1 x %2, file: %3 x %2")
                                    .arg(record.width)
                                    .arg(record.height)
                                    .arg(record.width + 1));
        QVERIFY(!outcome.replacement);
        // A picture the theme does not have is an error of the outcome too, never an exception.
        const ReplaceOutcome missing = replaceTask(content.pictures, kPictures, wider);
        QVERIFY(!missing.error.isEmpty() && !missing.replacement);
    }

    void failedSaveKeepsTheReplacements()
    {
        const QString theme = copyOfSample("save.vbf");
        Theme::OpenedTheme opened = Theme::openTheme(fixture::toPath(theme));
        const Theme::PictureRecord &record = opened.pictures.at(2);
        const QString bmp = path("new.bmp");
        fixture::writeBmp(bmp, record.width, record.height, fixture::shuffledPixels(opened.pictures, 2));
        ReplaceOutcome replaced = replaceTask(opened.pictures, 2, bmp);
        QVERIFY2(replaced.error.isEmpty(), qPrintable(replaced.error));
        // The replacement may be dereferenced only because the empty error was checked first.
        // replaceTask just hands it back; it is in the theme once it has been applied, which must
        // happen before the save for there to be anything to lose.
        std::vector<Theme::PictureReplacement> replacements{*replaced.replacement};
        Theme::applyPictureReplacements(opened.pictures, replacements);
        const std::vector<uint8_t> before = testsupport::readFile(fixture::toPath(theme));

        // The target's folder does not exist, so writing fails. The replacement must still be
        // marked in memory, so that the user can save again elsewhere, and the file the theme was
        // opened from must keep its bytes.
        const SaveOutcome outcome = saveTask(opened.vbf, opened.pictures, opened.fonts, opened.header,
                                             path("no such folder/save.vbf"), std::nullopt, {});
        QVERIFY2(outcome.error.startsWith("Save VBF error. "), qPrintable(outcome.error));
        QVERIFY(!outcome.reloaded);
        QVERIFY(opened.pictures.at(2).replaced);
        QVERIFY(testsupport::readFile(fixture::toPath(theme)) == before);
    }
};

// The test class is declared in this source file, so the moc file has to be included after it.
QTEST_MAIN(DocumentTasksTest)
#include "DocumentTasksTest.moc"
