/*
 * Builds the sample theme under the fixed name sample.vbf and returns its path as a QString.
 */
#include "BenchSample.h"

#include "SampleTheme.h"

namespace benchsupport {

QString writeBenchSample(const testsupport::TempDir &folder, int pictures)
{
    const auto file = folder / "sample.vbf";
    Theme::writeSampleTheme(file, {pictures, 3, 1});
    return QString::fromStdString(file.string());
}

}  // namespace benchsupport
