#pragma once
// What every editor benchmark starts with: the application, the rounds its command line asks for and a scratch
// folder for its theme.

#include <QApplication>

#include "TempDir.h"

namespace benchsupport {

class BenchProgram {
public:
    // The application on the offscreen platform unless QT_QPA_PLATFORM names one; the rounds from argument 1 (3
    // without it, at least 1).
    BenchProgram(int &argc, char **argv);

    int rounds() const { return m_rounds; }
    const testsupport::TempDir &folder() const { return m_folder; }

private:
    QApplication m_app;
    int m_rounds;
    testsupport::TempDir m_folder;
};

}  // namespace benchsupport
