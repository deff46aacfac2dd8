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

ImportObjectsCommand::ImportObjectsCommand(HeaderObjectsModel &model, std::vector<ImageSection::HeaderRecord> records,
                                           const QString &fileName)
    : QUndoCommand("Import " + fileName), m_model(model), m_before(model.exportLines()), m_after(std::move(records))
{
}

void ImportObjectsCommand::redo() { m_model.importLines(m_after); }

void ImportObjectsCommand::undo() { m_model.importLines(m_before); }

}  // namespace clusteredit
