#pragma once
// The size of a benchmark's sample theme: the environment's BENCH_PICTURES, so that `make bench` can measure the same
// benchmarks once more on a theme of many pictures.

namespace testsupport {

// BENCH_PICTURES when it is set to a count of 1 to Theme::kMaxSamplePictures, else `fallback`.
int benchPictures(int fallback);

}  // namespace testsupport
