#pragma once
// The undo steps of the objects table: one cell, and a whole table read from a CSV file. Each changes the table
// only through the model, so the views follow (dataChanged, modelReset).

#include <QString>
#include <QUndoCommand>

#include <vector>

#include "HeaderObjectsModel.h"
#include "ImageSection.h"

namespace clusteredit {

// Cell (row, column) from `before` to `after`, both values the column takes; "Edit X of object 12" (objects
// numbered from 1, as the table shows them).
class EditObjectCommand : public QUndoCommand {
public:
    EditObjectCommand(HeaderObjectsModel &model, int row, int column, quint32 before, quint32 after);

    void redo() override;
    void undo() override;

private:
    HeaderObjectsModel &m_model;
    int m_row;
    int m_column;
    quint32 m_before;
    quint32 m_after;
};

// The object at `row` from one position to another; "Move object 12". Moves made with the arrow keys (`byKey`) of
// the same object one after the other merge into one step, so a walk of many key presses undoes at once; a drag is
// always a step of its own.
class MoveObjectCommand : public QUndoCommand {
public:
    struct Position {
        quint32 x = 0;
        quint32 y = 0;
    };

    MoveObjectCommand(HeaderObjectsModel &model, int row, Position before, Position after, bool byKey);

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    void redo() override;
    void undo() override;

private:
    HeaderObjectsModel &m_model;
    int m_row;
    Position m_before;
    Position m_after;
    bool m_byKey;
};

// Every record replaced by those read from `fileName`; "Import objects.csv".
class ImportObjectsCommand : public QUndoCommand {
public:
    ImportObjectsCommand(HeaderObjectsModel &model, std::vector<ImageSection::HeaderRecord> records,
                         const QString &fileName);

    void redo() override;
    void undo() override;

private:
    HeaderObjectsModel &m_model;
    std::vector<ImageSection::HeaderRecord> m_before;
    std::vector<ImageSection::HeaderRecord> m_after;
};

}  // namespace clusteredit
