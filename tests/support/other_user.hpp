#pragma once
// Runs that file permissions must bind, which they do not bind for the superuser: a child process
// runs the program's code or the program itself as the user nobody when the tests run as the
// superuser, and as the tests' own user otherwise (whom they bind already). That user may reach
// neither the build tree (a clone in a folder of mode 700) nor anything under TMPDIR by a whole path
// (a TMPDIR of mode 700 lets no other user through): the test gives it a folder of its own, the
// child makes that folder its working folder before it changes user, and from there on it uses
// names relative to it, a copy of the program in it too.
#include <filesystem>
#include <functional>
#include <string>

namespace ruvo::test {

// What a child as the other user needs beyond its own folder.
enum class OtherUserNeeds {
    OWN_FOLDER,    // its folder and names relative to it
    WHOLE_PATHS,   // also the whole paths of its folder: the program names some files so (the ARC
                   // file's places), and a TMPDIR of mode 700 lets no other user through
    NEW_FOLDERS,   // also new folders of its own under TMPDIR: in_child_as_other_user gives its child
                   // a TMPDIR of its own for them, since no other user may make folders where TMPDIR
                   // is the superuser's (mode 755 or 700)
};

// Why a child of this process cannot run as the other user with NEEDS ("" when it can): the system
// has no user nobody, does not let the superuser's child become it (a container that maps no other
// user), or TMPDIR does not give that user what it needs.
std::string why_no_child_as_other_user(OtherUserNeeds needs = OtherUserNeeds::OWN_FOLDER);

// PATH and, where it is a folder, everything in it (links themselves, not what they lead to) given
// to the user that a child becomes; nothing unless the tests run as the superuser. False when a
// file cannot be given.
bool give_to_other_user(const std::filesystem::path& path);

// In a child: the superuser becomes the user nobody for good; another user stays who it is. False
// when that cannot be.
bool become_other_user();

// In a child that runs the program's code itself (run_talviren): the superuser becomes the user
// nobody for the rest of the run only. Once the run has closed its files, run_talviren takes the
// superuser back (take_back_own_user), to read what the run left by whole paths and to remove its
// folder, whichever way the run ends. False when that cannot be.
bool become_other_user_for_the_run();
void take_back_own_user();

// A copy of PROGRAM in FOLDER/bin, where the other user may start it by the name returned, relative
// to FOLDER, once the child has made FOLDER its working folder (the program's own folder is then
// bin, where no other file lies).
std::string program_copy_in(const std::filesystem::path& folder, const std::filesystem::path& program);

// BODY in a child process as the other user, with a TMPDIR of its own: a folder of this process's
// TMPDIR given to that user, which the child reaches through a descriptor (/proc/self/fd/N), so that
// neither TMPDIR's depth nor its mode keeps the other user out of the folders it makes there. A
// failure there fails the test; where no such child can be had (why_no_child_as_other_user with
// NEEDS), the test is skipped, saying why.
void in_child_as_other_user(const std::function<void()>& body, OtherUserNeeds needs);

}  // namespace ruvo::test
