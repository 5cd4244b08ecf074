#pragma once
// Bimodal seas: a frequency-direction energy matrix, read from the bimodal seas file named by
// BIMODALSEAS-FILE, becomes a density table (the DNS file) and a direction table (the DIR file)
// beside it. The run then goes on as a short-crested prescribed spectrum that reads the two files
// back through the DENSITY and DIRECTION blocks that the WAVETYPE check appends.
//
//   WAVETYPE,BIMODALSEAS
//     BIMODALSEAS-FILE,<name>     required
//     ANGLE,<degrees>             optional: the direction of maximum energy is turned onto it
//     DURATION,<time>             optional, 900 s by default
//     ...                         the directives of a prescribed spectrum (HM0, ...)
//   END:WAVETYPE
//
// The bimodal seas file is read by bimodal_file.hpp; the analysis of its energetic band and
// directions is here, the writing of the DNS and DIR files in bimodal_tables.hpp.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/farray.hpp"
#include "platform/one_based.hpp"

namespace ruvo {

// Flags numbered from 1, sized at run time, that can be handed on as a span of bool.
class FlagArray {
public:
    void allocate(std::ptrdiff_t n) {
        n_ = n;
        flags_ = std::make_unique<bool[]>(static_cast<std::size_t>(n));
    }
    bool& operator()(std::ptrdiff_t i) {
        assert(i >= 1 && i <= n_);
        return flags_[static_cast<std::size_t>(i - 1)];
    }
    bool operator()(std::ptrdiff_t i) const {
        assert(i >= 1 && i <= n_);
        return flags_[static_cast<std::size_t>(i - 1)];
    }
    std::span<const bool> span() const { return {flags_.get(), static_cast<std::size_t>(n_)}; }

private:
    std::ptrdiff_t n_ = 0;
    std::unique_ptr<bool[]> flags_;
};

// The working state of one bimodal sea; it lives only during BIMODALSEAS. Directions are in the
// file's frame; the true direction is the file direction plus `rotation`.
struct BimodalSeaData {
    std::string file_path;                    // the bimodal seas file as found on disk
    std::int32_t frequency_count = 0;         // nf
    FArray1<float> frequencies;               // frequency(0 .. nf+1): use frequency(i)
    float frequency_step = 0.0f;              // Hz, the last difference read
    std::int32_t direction_count = 0;         // nd
    FArray1<float> direction;                 // (1 .. nd), degrees
    FArray1<float> direction_radians;         // (1 .. nd+1); entry nd+1 one step past entry nd
    float direction_step = 0.0f;              // radians
    float scale = 0.0f;                       // the file's scale factor times 180/pi
    FArray2<float> energies;                  // energy(0 .. nf+1, 1 .. nd): use energy(i, j)
    bool negative_energy = false;             // some matrix value below 0 was taken as 0
    float maximum = 0.0f;                     // largest energy
    float maximum_direction = 0.0f;           // direction of the first cell holding it
    float rotation = 0.0f;                    // degrees: main angle minus maximum_direction
    std::int32_t interval_count = 0;          // the generation range: 1 or 2 closed intervals
    OneBased<float, 2> interval_low{};
    OneBased<float, 2> interval_high{};
    float threshold = 0.0f;                   // 0.02 maximum
    std::int32_t band_first = 0;              // first energetic row - 1
    std::int32_t band_last = 0;               // last energetic row + 1
    FlagArray energetic;                      // (1 .. nd)

    float& frequency(std::ptrdiff_t i) { return frequencies(i + 1); }
    float frequency(std::ptrdiff_t i) const { return frequencies(i + 1); }
    float& energy(std::ptrdiff_t i, std::ptrdiff_t j) { return energies(i + 1, j); }
    float energy(std::ptrdiff_t i, std::ptrdiff_t j) const { return energies(i + 1, j); }

    // The frequency table sized for NF frequencies; then the direction tables and the matrix for
    // ND directions. Values start at zero.
    void allocate_frequencies(std::int32_t nf);
    void allocate_directions(std::int32_t nd);
    // TRUE when the file-frame direction X (degrees) lies in one of the generation intervals.
    bool in_range(float x) const;
};

// The bimodal sea of a WAVETYPE block named BIMODALSEAS: WAVETYPE_DATA.bimodal and bimodal_file,
// the time step, the duration and the frequency grid of GRID_DATA, and the DNS and DIR files. Any
// other WAVETYPE block only clears WAVETYPE_DATA.bimodal. Faults stop the run with a boxed message.
void BIMODALSEAS();

// The steps of BIMODALSEAS after the file is read, each on the working state.
namespace bimodal {

// X brought into 0..360 degrees by whole turns; 0 and 360 themselves stay as they are.
float to_circle(float x);

// The ANGLE line of the block: rotation := the main angle (reduced to 0..360) minus the direction of
// maximum energy; 0 without ANGLE.
void rotate(BimodalSeaData& sea);

// The generation range of the boards in the file's frame, from board 1's left limit to the right
// limit of the last board, both turned back by the rotation.
void generation_range(BimodalSeaData& sea);

// The threshold, the energetic band of rows (with the rows added beyond the file's ends) and the
// energetic directions widened by their neighbours.
void energetic_band(BimodalSeaData& sea);

// The direction of maximum energy and the energetic directions against the generation range:
// warnings, or a stop when no energetic direction can be generated.
void check_range(const BimodalSeaData& sea);

// The grid of the run: TIME-STEP, DURATION and the spectral frequency grid.
void grid();

}  // namespace bimodal
}  // namespace ruvo
