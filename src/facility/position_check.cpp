#include "facility/position_check.hpp"

#include "Ruvogen/report.hpp"
#include "directions/records.hpp"

namespace ruvo {

// Stand-in until the plane geometry of the facility is built: the point is taken as it is, at no
// distance from any board, and the report says that the check is not built yet.
void CHECK_XY() {
    POSITION_DATA.board_distance.fill(0.0f);
    POSITION_DATA.given = true;
    PAGN2(PageWord::NEWLINE, "CHECK_XY: the check of the point of generation is not built yet.");
}

}  // namespace ruvo
