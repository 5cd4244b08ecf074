#include "support/other_user.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "support/child_run.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

struct Ids {
    uid_t uid;
    gid_t gid;
};

// The user nobody, looked up once (by the parent, before a child needs it between fork and exec).
const std::optional<Ids>& nobody() {
    static const std::optional<Ids> ids = []() -> std::optional<Ids> {
        const passwd* user = ::getpwnam("nobody");
        if (user == nullptr || user->pw_uid == 0) return std::nullopt;
        return Ids{user->pw_uid, user->pw_gid};
    }();
    return ids;
}

bool superuser() { return ::geteuid() == 0; }

// Whether this process is the other user for the run only (become_other_user_for_the_run).
bool other_user_for_the_run = false;

// The probe child's ways to end.
constexpr int PROBE_CANNOT_BECOME = 1;
constexpr int PROBE_CANNOT_PASS = 2;
constexpr int PROBE_CANNOT_MAKE_FOLDERS = 3;

// A folder of this process's TMPDIR given to the other user, for the temporary folders of a child.
class OwnTemporary {
public:
    OwnTemporary() : given_(give_to_other_user(folder_.path())) {}
    bool given() const { return given_; }
    // In the child: TMPDIR becomes the folder, by a descriptor of the child's own, which no folder
    // above it bars; for the child's own temporary folders as well, by that name as it stands (its
    // whole path through the link is one that the other user may not pass). False when that cannot be.
    bool take() const {
        const int fd = ::open(folder_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
        if (fd < 0 || ::setenv("TMPDIR", by_descriptor.c_str(), 1) != 0) return false;
        temporary_base() = by_descriptor;
        return true;
    }

private:
    TempDir folder_;
    bool given_;
};

}  // namespace

std::string why_no_child_as_other_user(OtherUserNeeds needs) {
    if (!superuser()) return {};
    if (!nobody()) return "the system has no user nobody for the superuser's child to become";
    const fs::path tmpdir = temporary_base();
    std::optional<OwnTemporary> own;
    if (needs == OtherUserNeeds::NEW_FOLDERS) own.emplace();
    const pid_t probe = fork_child([needs, &tmpdir, &own] {
        if (own && (!own->given() || !own->take())) return PROBE_CANNOT_MAKE_FOLDERS;
        if (!become_other_user()) return PROBE_CANNOT_BECOME;
        if (needs == OtherUserNeeds::WHOLE_PATHS && ::access(tmpdir.c_str(), X_OK) != 0) return PROBE_CANNOT_PASS;
        if (needs >= OtherUserNeeds::NEW_FOLDERS) {
            try {
                const TempDir folder;
            } catch (...) {
                return PROBE_CANNOT_MAKE_FOLDERS;
            }
        }
        return 0;
    });
    if (probe < 0) return "no child process could be made";
    switch (const int status = shell_status_within(probe, HANG_LIMIT)) {
    case 0:
        return {};
    case PROBE_CANNOT_BECOME:
        return "the superuser's child cannot become the user nobody here";
    case PROBE_CANNOT_PASS:
        return "the user nobody may not pass the temporary folder " + tmpdir.string() +
               " (TMPDIR) to reach the files of its run by their whole paths";
    case PROBE_CANNOT_MAKE_FOLDERS:
        return "the user nobody may not make a folder in a folder of its own in the temporary folder " +
               tmpdir.string() + " (TMPDIR), reached through /proc/self/fd";
    default:
        return "the child that was to become the user nobody ended with status " + std::to_string(status);
    }
}

bool give_to_other_user(const fs::path& path) {
    if (!superuser()) return true;
    const std::optional<Ids>& user = nobody();
    if (!user) return false;
    bool given = ::lchown(path.c_str(), user->uid, user->gid) == 0;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) return given;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        given = ::lchown(it->path().c_str(), user->uid, user->gid) == 0 && given;
    return given && !ec;
}

bool become_other_user() {
    if (!superuser()) return true;
    const std::optional<Ids>& user = nobody();
    return user && ::setgroups(0, nullptr) == 0 && ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0;
}

bool become_other_user_for_the_run() {
    if (!superuser()) return true;
    const std::optional<Ids>& user = nobody();
    // The superuser stays the saved user, which is what lets the process take it back.
    other_user_for_the_run = user && ::setgroups(0, nullptr) == 0 && ::setresgid(user->gid, user->gid, 0) == 0 &&
                             ::setresuid(user->uid, user->uid, 0) == 0;
    return other_user_for_the_run;
}

void take_back_own_user() {
    if (!other_user_for_the_run) return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0) ADD_FAILURE() << "the superuser could not be taken back";
    other_user_for_the_run = false;
}

std::string program_copy_in(const fs::path& folder, const fs::path& program) {
    const fs::path bin = folder / "bin";
    const fs::path copy = bin / program.filename();
    const fs::perms everybody_runs = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    fs::create_directories(bin);
    fs::permissions(bin, everybody_runs);
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, everybody_runs);
    return (fs::path("bin") / program.filename()).string();
}

void in_child_as_other_user(const std::function<void()>& body, OtherUserNeeds needs) {
    const std::string why = why_no_child_as_other_user(needs);
    if (!why.empty()) GTEST_SKIP() << why;
    const OwnTemporary own;
    ASSERT_TRUE(own.given()) << "the child's temporary folder could not be given to the other user";
    const pid_t child = fork_child([&body, &own] {
        if (!own.take()) return PROBE_CANNOT_MAKE_FOLDERS;
        if (!become_other_user()) return PROBE_CANNOT_BECOME;
        body();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    ASSERT_GE(child, 0) << "no child process could be made";
    EXPECT_EQ(shell_status_within(child, HANG_LIMIT), 0) << "the child's checks failed (above), or it ended so";
}

}  // namespace ruvo::test
