#pragma once
// The status bar's reminder of what the reader warned about while opening the document: "Opened with N warnings",
// the warnings as its tooltip; clicking it shows them again. Hidden while there is nothing to show.

#include <QStringList>
#include <QToolButton>

namespace clusteredit {

class WarningsButton : public QToolButton {
public:
    explicit WarningsButton(QWidget *parent = nullptr);

    // Shows `warnings` (hides the button when empty).
    void setWarnings(const QStringList &warnings);
    const QStringList &warnings() const { return m_warnings; }

private:
    QStringList m_warnings;
};

}  // namespace clusteredit
