// The termination signals a program takes over: a program keeps them to its very end, so a
// second signal during its teardown (after the object, made in main(), is gone) ends nothing;
// an object that is not kept hands them back as they were.
#include "platform/TerminationSignals.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(TerminationSignalsDeathTest, KeptToTheEndASignalAfterwardsEndsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                vx::TerminationSignals taken;
                taken.KeepUntilExit();
            }
            for (int signal : {SIGTERM, SIGHUP, SIGINT})
                ::raise(signal);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            { vx::TerminationSignals taken; }
            ::raise(SIGTERM);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
