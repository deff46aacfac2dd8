// The objects table model: what the table shows, which edits it takes and which it refuses.

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "HeaderObjectsModel.h"

namespace {

// Column c of the table gets seed + c + 1, so each cell of a row differs and swapped columns show
// up. record(100) runs from 101 to 111. Seeds above 244 would wrap in the byte fields, as 245 + 11
// is 256.
ImageSection::HeaderRecord record(uint32_t seed)
{
    ImageSection::HeaderRecord r{};
    r.width = seed + 1;
    r.height = seed + 2;
    r.x = seed + 3;
    r.y = seed + 4;
    r.type = uint8_t(seed + 5);
    r.zIndex = uint8_t(seed + 6);
    r.intensity = uint8_t(seed + 7);
    r.r = uint8_t(seed + 8);
    r.g = uint8_t(seed + 9);
    r.b = uint8_t(seed + 10);
    r.palette = uint8_t(seed + 11);
    // No column shows this field. The fixed value lets the tests see that it survives import,
    // edits and export.
    r.reserved = 0xAB;
    return r;
}

}  // namespace

class HeaderObjectsModelTest : public QObject {
    Q_OBJECT

private slots:
    void showsEveryFieldInItsColumn()
    {
        HeaderObjectsModel model;
        // Row 1 is the one read below, with a seed far from that of row 0, so a model that mixed
        // up its rows would be noticed.
        model.importLines({record(0), record(100)});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 11);
        for (int column = 0; column < 11; ++column) {
            const QVariant shown = model.data(model.index(1, column));
            QCOMPARE(shown.toUInt(), uint(100 + column + 1));
            // Sizes and positions are unsigned, the byte fields plain integers.
            QCOMPARE(int(shown.type()), int(column < 4 ? QVariant::UInt : QVariant::Int));
        }
        // A cell's editor starts with the value, as text.
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole), QVariant(QString("101")));
        // Column 7 is a byte field, 100 + 7 + 1, and its editor text must be the number and not
        // the character with that code.
        QCOMPARE(model.data(model.index(1, 7), Qt::EditRole), QVariant(QString("108")));
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole), QVariant());
        // Column 11 and row 2 are each one past the end and must give an invalid value.
        QCOMPARE(model.data(model.index(0, 11)), QVariant());
        QCOMPARE(model.data(model.index(2, 0)), QVariant());
        QCOMPARE(model.exportLines()[1].reserved, uint8_t(0xAB));
    }

    void headersNameColumnsAndNumberRowsFromOne()
    {
        HeaderObjectsModel model;
        // The titles stand in column order; the reasons for refused values start with these same
        // words.
        const QStringList titles = {"Width",     "Height", "X", "Y", "Type",   "Z-index",
                                    "Intensity", "R",      "G", "B", "Palette"};
        for (int section = 0; section < titles.size(); ++section)
            QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), titles[section]);
        QCOMPARE(model.headerData(11, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        // Nothing has been imported, so row numbers come from the section alone: section 2 reads 3
        // even in an empty table.
        QCOMPARE(model.headerData(2, Qt::Vertical).toInt(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    }

    void everyCellIsEditable()
    {
        HeaderObjectsModel model;
        model.importLines({record(0)});
        QVERIFY(model.flags(model.index(0, 7)) & Qt::ItemIsEditable);
        QVERIFY(model.flags(model.index(0, 7)) & Qt::ItemIsSelectable);
    }

    void setData_data()
    {
        // The "shown" column is what the cell holds after the call: the new value when stored,
        // otherwise the old one. The "reason" is what checkValue says about the value alone,
        // without the role.
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<uint>("shown");
        QTest::addColumn<QString>("reason");
        // Columns 0 to 3 take 32 bits, columns 4 to 10 a single byte.
        const QString wide = "must be a whole number from 0 to 4294967295";
        const QString narrow = "must be a whole number from 0 to 255";
        // record(0) holds column + 1 in every cell.
        QTest::newRow("width takes the 32-bit maximum")
            << 0 << QVariant("4294967295") << int(Qt::EditRole) << true << 4294967295u << QString();
        // 4294967296 is one more than 32 bits hold and would become 0 if it were cut down instead
        // of refused.
        QTest::newRow("width refuses 33 bits")
            << 0 << QVariant("4294967296") << int(Qt::EditRole) << false << 1u << "Width " + wide;
        QTest::newRow("negative refused") << 2 << QVariant("-1") << int(Qt::EditRole) << false << 3u << "X " + wide;
        QTest::newRow("letters refused") << 3 << QVariant("abc") << int(Qt::EditRole) << false << 4u << "Y " + wide;
        QTest::newRow("fraction refused") << 3 << QVariant("1.5") << int(Qt::EditRole) << false << 4u << "Y " + wide;
        QTest::newRow("empty refused") << 1 << QVariant("") << int(Qt::EditRole) << false << 2u << "Height " + wide;
        QTest::newRow("type takes 255") << 4 << QVariant("255") << int(Qt::EditRole) << true << 255u << QString();
        QTest::newRow("type refuses 256")
            << 4 << QVariant("256") << int(Qt::EditRole) << false << 5u << "Type " + narrow;
        QTest::newRow("palette takes 0") << 10 << QVariant("0") << int(Qt::EditRole) << true << 0u << QString();
        // This number fits 32 bits but not the byte of this column; cut down to a byte it would
        // pass as 255.
        QTest::newRow("z index refuses 4294967295")
            << 5 << QVariant("4294967295") << int(Qt::EditRole) << false << 6u << "Z-index " + narrow;
        QTest::newRow("red refuses 300") << 7 << QVariant("300") << int(Qt::EditRole) << false << 8u << "R " + narrow;
        QTest::newRow("integer variant") << 6 << QVariant(200) << int(Qt::EditRole) << true << 200u << QString();
        // Converted to unsigned, -1 would be 4294967295, which is in range for the width, so the
        // sign has to be checked before the conversion.
        QTest::newRow("negative integer variant")
            << 0 << QVariant(-1) << int(Qt::EditRole) << false << 1u << "Width " + wide;
        // The value 9 is fine, so the reason stays empty; setData refuses it for its role alone.
        QTest::newRow("display role refused") << 0 << QVariant("9") << int(Qt::DisplayRole) << false << 1u << QString();
    }

    void setData()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(int, role);
        QFETCH(bool, stored);
        QFETCH(uint, shown);
        QFETCH(QString, reason);
        HeaderObjectsModel model;
        model.importLines({record(0)});
        // The spy is attached after the import, so only signals from the edit are counted.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.setData(model.index(0, column), value, role), stored);
        QCOMPARE(model.data(model.index(0, column)).toUInt(), shown);
        QCOMPARE(model.exportLines()[0].reserved, uint8_t(0xAB));
        // A stored value is announced for its cell alone.
        QCOMPARE(changes.count(), stored ? 1 : 0);
        if (stored) {
            // The first two arguments of the signal are the top left and bottom right of the
            // changed area; both being this cell means that nothing else is reported.
            QCOMPARE(changes[0][0].toModelIndex(), model.index(0, column));
            QCOMPARE(changes[0][1].toModelIndex(), model.index(0, column));
        }
        // The start value shows whether checkValue wrote to its output. For the type column "255"
        // leaves 255 in it, while "256" is refused and leaves 12345.
        quint32 number = 12345;
        QCOMPARE(HeaderObjectsModel::checkValue(column, value, number), reason);
        QCOMPARE(number, reason.isEmpty() ? quint32(value.toUInt()) : 12345u);
    }

    void setDataRefusesCellsOutsideTheTable()
    {
        HeaderObjectsModel model;
        model.importLines({record(0)});
        // The value "1" is good for any column, so a refusal can only come from the position: no
        // cell at all, a second row where there is one, and a column past the last.
        QVERIFY(!model.setData(QModelIndex(), "1"));
        QVERIFY(!model.setData(model.index(1, 0), "1"));
        QVERIFY(!model.setData(model.index(0, 11), "1"));
    }

    void importResetsEveryView()
    {
        HeaderObjectsModel model;
        QTableView view;
        view.setModel(&model);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Three records must cause one reset, not one per row, and the attached view has to pick
        // up the new row count from it.
        model.importLines({record(0), record(1), record(2)});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(view.verticalHeader()->count(), 3);
        // An empty import is valid and clears the table; the view must drop its old rows as well.
        model.importLines({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(view.verticalHeader()->count(), 0);
    }
};

QTEST_MAIN(HeaderObjectsModelTest)
#include "HeaderObjectsModelTest.moc"
