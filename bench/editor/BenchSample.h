#pragma once
// The sample theme the editor benchmarks work on.

#include <QString>

#include "TempDir.h"

namespace benchsupport {

// Writes the theme core's sample of `pictures` pictures (the tool's `sample`, seed 1) into `folder` and returns its
// path. Throws what writeSampleTheme throws.
QString writeBenchSample(const testsupport::TempDir &folder, int pictures);

}  // namespace benchsupport
