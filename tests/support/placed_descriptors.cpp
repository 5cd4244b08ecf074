#include "support/placed_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace ruvo::test {

bool place_descriptors(std::initializer_list<Placement> placements) {
    constexpr std::size_t MOST = 8;
    if (placements.size() > MOST) return false;
    int floor = 0;
    for (const Placement& p : placements) {
        if (p.from < 0 || p.to < 0) return false;
        if (p.to >= floor) floor = p.to + 1;
    }
    // The moved copy of each FROM (one for a FROM given twice), above every number placed on.
    int from[MOST];
    int moved[MOST];
    std::size_t count = 0;
    bool ok = true;
    for (const Placement& p : placements) {
        std::size_t k = 0;
        while (k < count && from[k] != p.from) ++k;
        if (k < count) continue;
        from[count] = p.from;
        moved[count] = ::fcntl(p.from, F_DUPFD_CLOEXEC, floor);
        if (moved[count] < 0) ok = false;
        ++count;
    }
    for (std::size_t k = 0; k < count; ++k) ::close(from[k]);
    for (const Placement& p : placements) {
        std::size_t k = 0;
        while (from[k] != p.from) ++k;
        if (!ok || ::dup2(moved[k], p.to) != p.to) ok = false;
    }
    for (std::size_t k = 0; k < count; ++k)
        if (moved[k] >= 0) ::close(moved[k]);
    return ok;
}

}  // namespace ruvo::test
