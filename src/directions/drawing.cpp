/*
 * Hands each spectral component one direction from the spreading. The first call of a run builds
 * the table through INITIALIZE_SPREADING, guarded by DRAWING_DATA.table_built, then dispatches on
 * SPREADING_DATA.allocation. SINGLE-FREQUENCY passes a uniform random number through the
 * cumulative table and adds the main angle. NARROW-BAND hands out every PHI direction once per
 * pass, in an order drawn into PERM; handed-out slots become -1, and DRAWING_DATA keeps the pass
 * count and last slot between calls.
 */
#include "Ruvogen/messages.hpp"
#include "directions/drawing.hpp"

#include <algorithm>
#include <string>

#include "directions/direction_tools.hpp"
#include "directions/spreading_table.hpp"
#include "model/direction_records.hpp"
#include "numerics/random.hpp"

namespace ruvo {
namespace {

// Passes of at most this many directions keep the order of PHI.
constexpr std::int32_t ORDERED_TAIL = 5;

bool asks_new(std::string_view state) { return state.substr(0, 3) == "NEW"; }

// A new order of the N directions over the slots of PERM.
void draw_order(FArray1<std::int32_t>& perm, std::int32_t n) {
    SpreadingData& s = SPREADING_DATA;
    // PERM(slot) is the PHI index handed out at that slot; -1 marks a slot still free.
    for (std::int32_t i = 1; i <= n; ++i) perm(i) = -1;
    std::int32_t number = 0;
    std::int32_t free = n;
    // Example n = 7: two indices go to randomly chosen free slots, then the five left fill the
    // remaining slots as 3 .. 7 from left to right.
    while (free > ORDERED_TAIL) {
        const float u = RAN3(s.spreading_seed);
        const std::int32_t pos = static_cast<std::int32_t>(static_cast<float>(free) * u) + 1;
        // A draw of u = 1 would give FREE + 1 and is drawn again.
        if (pos < 1 || pos > free) continue;
        ++number;
        std::int32_t seen = 0;
        for (std::int32_t slot = 1; slot <= n; ++slot) {
            if (perm(slot) >= 0) continue;
            if (++seen == pos) {
                perm(slot) = number;
                break;
            }
        }
        --free;
    }
    for (std::int32_t slot = 1; slot <= n; ++slot)
        if (perm(slot) < 0) perm(slot) = ++number;
}

}  // namespace

float GET_FROM_SPREADING(std::string_view state, FArray1<float>& PHI, FArray1<std::int32_t>& PERM,
                         std::int32_t phi_length, const FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows,
                         std::int32_t angle_columns, std::int32_t r, float f, float& scratch) {
    DrawingData& d = DRAWING_DATA;
    if (!d.table_built) {
        INITIALIZE_SPREADING(PHI, phi_length);
        d.table_built = true;
    }
    if (SPREADING_DATA.allocation == "NARROW-BAND")
        return GET_FROM_PHI(state, PHI, PERM, phi_length, ANGLES_TO_USE, angle_rows, angle_columns, r, f, scratch);
    if (SPREADING_DATA.allocation == "SINGLE-FREQUENCY") return GET_FROM_SEED();
    CODING_ERROR("GET_FROM_SPREADING", "Unknown allocation " + SPREADING_DATA.allocation.str());
}

float GET_FROM_SEED() {
    SpreadingData& s = SPREADING_DATA;
    const float u = RAN3(s.spreading_seed);
    // The drawn angle is relative to the main angle, propagation_angle(1), and the sum is wrapped
    // once into the circle.
    return dir::into_circle(GET_CUMULATIVE(u) + s.propagation_angle(1));
}

float GET_FROM_PHI(std::string_view state, FArray1<float>& PHI, FArray1<std::int32_t>& PERM, std::int32_t phi_length,
                   const FArray2<float>&, std::int32_t, std::int32_t, std::int32_t, float, float&) {
    DrawingData& d = DRAWING_DATA;
    if (!asks_new(state)) CODING_ERROR("GET_FROM_PHI", "Unknown state " + std::string(state));
    const std::int32_t n = std::min(SPREADING_DATA.direction_count, phi_length);
    if (n < 1) CODING_ERROR("GET_FROM_PHI", "No directions to hand out");
    // handed_out = n on the first call forces an order to be drawn at once; last_slot 0 makes the
    // search begin at slot 1.
    if (!d.phi_started) {
        d.phi_started = true;
        d.handed_out = n;
        d.last_slot = 0;
    }
    if (d.handed_out >= n) {
        draw_order(PERM, n);
        d.handed_out = 0;
    }
    std::int32_t slot = d.last_slot;
    // Slots are searched cyclically from the last one used. This ends because, while handed_out <
    // n, some slot still holds a positive index.
    do {
        slot = slot >= n ? 1 : slot + 1;
    } while (PERM(slot) <= 0);
    d.last_slot = slot;
    const std::int32_t j = PERM(slot);
    PERM(slot) = -1;
    ++d.handed_out;
    return PHI(j);
}

}  // namespace ruvo
