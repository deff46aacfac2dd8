#pragma once
// What the maker says about a mod before File > Export Changes as Mod... writes it: its name, author and description.

#include <QDialog>

#include "ModCreate.h"

class QLineEdit;
class QPlainTextEdit;

namespace clusteredit {

class ModDetailsDialog : public QDialog {
public:
    // The name starts as `name`; OK needs a name.
    ModDetailsDialog(QWidget *parent, const QString &name);

    // The texts as typed (name and author trimmed), UTF-8; no creation time.
    Theme::ModDetails details() const;

private:
    QLineEdit *m_name;
    QLineEdit *m_author;
    QPlainTextEdit *m_description;
};

}  // namespace clusteredit
