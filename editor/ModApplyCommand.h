#pragma once
// The undo step of File > Apply Mod...: the mod's pictures, object fields and fonts change together and go back
// together.

#include <QString>
#include <QUndoCommand>

#include <memory>
#include <vector>

#include "FontCommand.h"
#include "ModApply.h"
#include "ObjectCommands.h"
#include "PictureCommand.h"
#include "ThemeDocument.h"

namespace clusteredit {

class ModApplyCommand : public QUndoCommand {
public:
    // The edits of `plan`, planned for `document` as it now is: "Apply mod <modName>".
    ModApplyCommand(ThemeDocument &document, const Theme::ModPlan &plan, const QString &modName);

    void redo() override;
    void undo() override;

private:
    PictureCommand m_pictures;
    std::unique_ptr<ImportObjectsCommand> m_objects;  // null when the mod changes no object
    std::vector<std::unique_ptr<FontCommand>> m_fonts;
};

}  // namespace clusteredit
