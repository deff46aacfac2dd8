#include "BenchProgram.h"

#include <algorithm>
#include <cstdlib>

namespace benchsupport {

namespace {

// The platform is read when the application is made, so this runs in its constructor's argument list.
int &offscreenByDefault(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

}  // namespace

BenchProgram::BenchProgram(int &argc, char **argv)
    : m_app(offscreenByDefault(argc), argv), m_rounds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 3)
{
}

}  // namespace benchsupport
