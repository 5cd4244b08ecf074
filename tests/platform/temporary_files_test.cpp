// Temporary names with the process id, the table of files that a terminating signal removes, and
// the guard that holds the terminating signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/temporary_files.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

using test::TempDir;

TEST(TemporaryFiles, ANameCarriesTheProcessId) {
    const std::string id = std::to_string(::getpid());
    EXPECT_EQ(temporary_name("RUN1.DAT"), "RUN1.DAT." + id + ".tmp");
    EXPECT_EQ(temporary_name("/data/RUN1.SEQ", 0), "/data/RUN1.SEQ." + id + ".tmp");
    EXPECT_EQ(temporary_name("RUN1.DAT", 3), "RUN1.DAT." + id + "-3.tmp");
}

TEST(TemporaryFiles, TheTableHoldsWhatASignalRemoves) {
    TempDir dir;
    dir.write("RUN1.DAT", "kept");
    const std::string a = dir.write(temporary_name("RUN1.DAT"), "a");
    const std::string b = dir.write(temporary_name("RUN1.SEQ"), "b");
    ASSERT_TRUE(remove_at_signal(a));
    ASSERT_TRUE(remove_at_signal(b));
    forget_at_signal(b);
    EXPECT_EQ(files_removed_at_signal(), std::vector<std::string>{a});

    remove_files_at_signal();
    EXPECT_FALSE(dir.exists(temporary_name("RUN1.DAT")));
    EXPECT_TRUE(dir.exists(temporary_name("RUN1.SEQ")));
    EXPECT_TRUE(dir.exists("RUN1.DAT"));
    forget_at_signal(a);
    EXPECT_TRUE(files_removed_at_signal().empty());
}

TEST(TemporaryFiles, AFullTableOrAnOverlongNameIsRefused) {
    EXPECT_FALSE(remove_at_signal(std::string(100000, 'x')));
    EXPECT_FALSE(remove_at_signal(""));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < MAX_SIGNAL_REMOVED_FILES; ++i) {
        names.push_back("/nonexistent/F" + std::to_string(i));
        EXPECT_TRUE(remove_at_signal(names.back())) << i;
    }
    EXPECT_FALSE(remove_at_signal("/nonexistent/ONE.MORE"));
    for (const std::string& name : names) forget_at_signal(name);
    EXPECT_TRUE(files_removed_at_signal().empty());
}

std::atomic<int> hangups{0};
extern "C" void count_hangup(int) { hangups.fetch_add(1); }

// A signal that comes while the guard lives takes effect when the guard ends.
TEST(TemporaryFiles, TheGuardHoldsATerminatingSignalUntilItEnds) {
    struct sigaction count {}, previous {};
    count.sa_handler = count_hangup;
    sigemptyset(&count.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &count, &previous), 0);
    hangups = 0;
    {
        const TerminatingSignalsHeld held;
        ::raise(SIGHUP);
        EXPECT_EQ(hangups.load(), 0);
    }
    EXPECT_EQ(hangups.load(), 1);
    ::sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
}  // namespace ruvo
