/*
 * Collects a mod's name, author and description in a form whose Ok button, relabelled "Export...",
 * stays disabled until the name holds more than blanks.
 */
#include "ModDetailsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clusteredit {

ModDetailsDialog::ModDetailsDialog(QWidget *parent, const QString &name)
    : QDialog(parent), m_name(new QLineEdit(name, this)), m_author(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this))
{
    setObjectName("dialog_modDetails");
    setWindowTitle(tr("Export Changes as Mod"));
    m_name->setObjectName("lineEdit_modName");
    m_author->setObjectName("lineEdit_modAuthor");
    m_description->setObjectName("plainTextEdit_modDescription");
    m_description->setPlaceholderText(tr("What the mod changes, and for which cluster"));
    // Tab moves on to the next control; otherwise it would be typed into the description.
    m_description->setTabChangesFocus(true);
    m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * 6);

    auto *form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Author:"), m_author);
    form->addRow(tr("&Description:"), m_description);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the label changes; the button keeps its Ok role, so accepted() still fires.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A mod without a name would be listed as nothing.
    const auto needName = [this, buttons] {
        // Trimmed just as details() trims it, so an accepted dialog does not yield an empty name.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_name->text().trimmed().isEmpty());
    };
    connect(m_name, &QLineEdit::textChanged, this, needName);
    // textChanged fires only for later edits, so the starting name, which may be empty, is judged
    // once here.
    needName();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The height comes from the layout's size hint, so this must follow the filling of the layout.
    resize(480, sizeHint().height());
}

Theme::ModDetails ModDetailsDialog::details() const
{
    Theme::ModDetails details;
    details.name = m_name->text().trimmed().toStdString();
    details.author = m_author->text().trimmed().toStdString();
    details.description = m_description->toPlainText().toStdString();
    return details;
}

}  // namespace clusteredit
