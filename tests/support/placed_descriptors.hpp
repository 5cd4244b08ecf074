#pragma once
// Descriptors put on the numbers that a child process is to hold them at (its standard streams, a
// descriptor 3 or 5 that the program is started with), whatever numbers the system gave them. The
// process that runs the tests may hold any descriptors besides 0-2 (ctest starts each test with its
// log file on descriptor 3, a shell or a script may hold more), so a pipe's end may stand on the
// very number that another descriptor is to be put on: dup2 there would close it.
#include <initializer_list>

namespace ruvo::test {

struct Placement {
    int from;   // a descriptor (-1: it could not be opened)
    int to;     // the number it is to stand on
};

// Every FROM moved above every TO first, then put on its TO (open across exec there), the moved
// copies closed; a later placement on one TO replaces an earlier one. Each FROM is closed, also
// where it stood on no TO: the caller uses none of them again, and closes what it does not place
// before the call. False when a FROM is -1 or a descriptor could not be moved or put (a child then
// ends without the program). It allocates nothing, so a child may call it between fork and exec.
bool place_descriptors(std::initializer_list<Placement> placements);

}  // namespace ruvo::test
