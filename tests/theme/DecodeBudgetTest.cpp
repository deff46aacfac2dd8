// The bound on bytes decoded at once: a share waits while the others leave no room for it and is given as soon as
// they go; one larger than the whole budget is given alone. The waiting is observed through the budget's own count
// of waiting threads, never through time.

#include "DecodeBudget.h"
#include "LimitedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using Theme::DecodeBudget;

namespace {

// Waits until `budget` has a thread waiting in take(), or `asked` has its share already (which a waiting budget would
// not have given). Returns whether the thread waits.
bool waitsForItsShare(const DecodeBudget &budget, std::future<DecodeBudget::Share> &asked)
{
    while (budget.waiting() == 0) {
        if (asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(DecodeBudget, AShareWaitsUntilTheHeldSharesLeaveRoomForIt)
{
    const testsupport::Watchdog watchdog(60);
    struct Case {
        const char *what;
        uint64_t held, asked;
    };
    for (const Case &c : {Case{"a share that does not fit beside another", 60, 50},
                          Case{"a share larger than the budget, while another is held", 10, 500}}) {
        DecodeBudget budget(100);
        std::optional<DecodeBudget::Share> first = budget.take(c.held);
        std::future<DecodeBudget::Share> second = std::async(std::launch::async, [&] { return budget.take(c.asked); });
        ASSERT_TRUE(waitsForItsShare(budget, second)) << c.what;
        EXPECT_EQ(budget.held(), c.held) << c.what;
        first.reset();
        const DecodeBudget::Share share = second.get();
        EXPECT_EQ(budget.held(), c.asked) << c.what;
        EXPECT_EQ(budget.peak(), std::max(c.held, c.asked)) << c.what;
    }
}

TEST(DecodeBudget, SharesThatFitAndALoneLargeShareAreGivenAtOnce)
{
    DecodeBudget budget(100);
    {
        const DecodeBudget::Share a = budget.take(40);
        const DecodeBudget::Share b = budget.take(60);  // exactly full
        EXPECT_EQ(budget.held(), 100u);
    }
    EXPECT_EQ(budget.held(), 0u);
    {
        DecodeBudget::Share huge = budget.take(5000);  // nothing else held: it decodes alone
        EXPECT_EQ(budget.held(), 5000u);
        {
            const DecodeBudget::Share moved = std::move(huge);
        }
        EXPECT_EQ(budget.held(), 0u) << "the share goes with the one it was moved to";
    }
    EXPECT_EQ(budget.held(), 0u) << "and is given back once";
}

// Many threads taking shares of random sizes up to the budget: what is held at once never exceeds the budget, and
// every thread gets all its shares.
TEST(DecodeBudget, ThreadsNeverHoldMoreThanTheBudgetTogether)
{
    const testsupport::Watchdog watchdog(60);
    DecodeBudget budget(1000);
    std::vector<std::thread> threads;
    for (unsigned seed = 0; seed < 8; ++seed)
        threads.emplace_back([&budget, seed] {
            std::mt19937 random(seed);
            for (int i = 0; i < 2000; ++i) {
                const DecodeBudget::Share share = budget.take(1 + random() % 1000);
                std::this_thread::yield();
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_LE(budget.peak(), 1000u);
    EXPECT_GT(budget.peak(), 500u) << "shares were held at the same time";
    EXPECT_EQ(budget.held(), 0u);
}
