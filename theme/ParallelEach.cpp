/*
 * Runs the items in an OpenMP loop, keeps what each one throws, and rethrows the first exception
 * by index once the loop is over.
 */
#include "ParallelEach.h"

#include <exception>
#include <mutex>
#include <vector>

namespace Theme {

void forEachInParallel(int count, const std::function<void(int index)> &work, const ProgressFn &progress)
{
    // Each index has its own slot, so threads store errors without a lock; a negative count gives
    // no slots instead of a huge size.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count > 0 ? count : 0));
    std::mutex progressMutex;
    int reported = 0;
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < count; ++i) {
        // An exception must not leave the body of an OpenMP loop, so it is caught within its own
        // iteration and the other items still run.
        try {
            work(i);
            const std::lock_guard<std::mutex> lock(progressMutex);
            if (progress) {
                progress({reported, count, {}});
            }
            ++reported;
        } catch (...) {
            errors[static_cast<size_t>(i)] = std::current_exception();
        }
    }
    for (const std::exception_ptr &error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

}  // namespace Theme
