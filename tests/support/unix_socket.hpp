#pragma once
// A listening unix socket at a path in a test's temporary folder.
#include <string>

namespace ruvo::test {

// A listening unix socket bound to PATH, by its name within its folder: a socket's address holds
// at most 107 characters, fewer than a path in a TMPDIR that lies deep. -1 when it cannot be made.
int bound_unix_socket(const std::string& path);

}  // namespace ruvo::test
