/*
 * Undo steps for the objects table, each holding the state before and after and writing one or the
 * other into the model, which is kept by reference and must outlive the step.
 */
#include "ObjectCommands.h"

#include <utility>

namespace clusteredit {

EditObjectCommand::EditObjectCommand(HeaderObjectsModel &model, int row, int column, quint32 before, quint32 after)
    : QUndoCommand(QString("Edit %1 of object %2").arg(HeaderObjectsModel::columnTitle(column)).arg(row + 1)),
      m_model(model), m_row(row), m_column(column), m_before(before), m_after(after)
{
}

void EditObjectCommand::redo() { m_model.setValue(m_row, m_column, m_after); }

void EditObjectCommand::undo() { m_model.setValue(m_row, m_column, m_before); }

namespace {
const int kKeyMoveId = 0x4d6f7665;
}

MoveObjectCommand::MoveObjectCommand(HeaderObjectsModel &model, int row, Position before, Position after, bool byKey)
    : QUndoCommand(QString("Move object %1").arg(row + 1)), m_model(model), m_row(row), m_before(before),
      m_after(after), m_byKey(byKey)
{
}

// QUndoStack tries to merge only commands whose ids are equal and not -1, so a move not made by
// key stays a step of its own.
int MoveObjectCommand::id() const { return m_byKey ? kKeyMoveId : -1; }

bool MoveObjectCommand::mergeWith(const QUndoCommand *other)
{
    // The cast rests on the id alone: no other command type on the same stack may use kKeyMoveId.
    const auto *move = static_cast<const MoveObjectCommand *>(other);
    if (move->m_row != m_row || &move->m_model != &m_model)
        return false;
    // m_before stays, so x from 10 to 11 and then 11 to 12 becomes one step from 10 to 12, and one
    // undo returns to 10.
    m_after = move->m_after;
    // Keys that walked the object back to where it was leave no step behind.
    setObsolete(m_after.x == m_before.x && m_after.y == m_before.y);
    return true;
}

void MoveObjectCommand::redo() { m_model.setPosition(m_row, m_after.x, m_after.y); }

void MoveObjectCommand::undo() { m_model.setPosition(m_row, m_before.x, m_before.y); }

// m_before is read from the model here, so the command must be created before the table changes.
ImportObjectsCommand::ImportObjectsCommand(HeaderObjectsModel &model, std::vector<ImageSection::HeaderRecord> records,
                                           const QString &fileName)
    : QUndoCommand("Import " + fileName), m_model(model), m_before(model.exportLines()), m_after(std::move(records))
{
}

void ImportObjectsCommand::redo() { m_model.importLines(m_after); }

void ImportObjectsCommand::undo() { m_model.importLines(m_before); }

}  // namespace clusteredit
