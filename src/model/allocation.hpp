#pragma once
// The work arrays of a run: every allocation and release is reported with its size in bytes to
// ALLOCATION, which keeps the running total, writes the allocation log into the debug file under
// DEBUG ALLOCATE=YES and ends the run with a boxed message when an allocation failed. The steps
// below allocate and release the arrays of WORK_ARRAYS in the order of the main sequence.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/farray.hpp"

namespace ruvo {

// Reports SIZE bytes allocated (SIZE > 0) or released (SIZE <= 0) under NAME, which the log shows
// whole between double quotes. A failed allocation (STATUS not 0) stops the run with HINT as the
// remedy; otherwise TOTAL grows by SIZE.
void ALLOCATION(std::int64_t size, std::int64_t& total, std::string_view name, std::int32_t status,
                std::string_view hint);

// The boxed message of a failed allocation of SIZE bytes for NAME; stops the run (stop code 10).
[[noreturn]] void ALLOCATION_ERROR(std::int64_t size, std::string_view name, std::string_view hint);

// The log block of one allocation or release in the debug file, under DEBUG ALLOCATE=YES only.
// TOTAL is the total before it.
void WRITE_ALLOCATE(std::int64_t size, std::int64_t total, std::string_view text);

// The number text of the allocation log: "0" for x <= 0, else the digits of x.
std::string allocation_number(std::int64_t x);

// A work array of N values of BYTES bytes in all, asked for and reported to ALLOCATION under NAME
// with the running total TOTAL; a failure (also beyond the byte limit of a test) stops the run with
// HINT as the remedy.
void allocate_reported(FArray1<float>& array, std::int64_t n, std::int64_t bytes, std::int64_t& total,
                       std::string_view name, std::string_view hint);

// TRUE when BYTES more fit under the byte limit that a test may set (WORK_ARRAYS.byte_limit).
bool within_byte_limit(std::int64_t bytes);

// ARRAY (FArray1 or FArray2) of the given extents, BYTES in all, asked for without stopping: TRUE
// when granted; otherwise, also beyond the byte limit of a test, FALSE with the array empty.
template <class A, class... Extents>
bool try_allocate(A& array, std::int64_t bytes, Extents... extents) {
    if (within_byte_limit(bytes)) {
        try {
            array.allocate(extents...);
            return true;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    array.release();
    return false;
}

// ARRAY of the given extents, BYTES in all, asked for and reported to ALLOCATION under NAME with
// the running total TOTAL; a failure stops the run with HINT as the remedy.
template <class A, class... Extents>
void allocate_work_array(A& array, std::int64_t bytes, std::int64_t& total, std::string_view name,
                         std::string_view hint, Extents... extents) {
    ALLOCATION(bytes, total, name, try_allocate(array, bytes, extents...) ? 0 : 1, hint);
}

// ARRAY released and reported to ALLOCATION under NAME as BYTES less.
template <class A>
void release_work_array(A& array, std::int64_t bytes, std::int64_t& total, std::string_view name,
                        std::string_view hint = " ") {
    array.release();
    ALLOCATION(-bytes, total, name, 0, hint);
}

// Whether ARRAY has the given extents.
template <class T>
bool has_extents(const FArray1<T>& array, std::int64_t n) {
    return array.allocated() && array.extent() == n;
}
template <class T>
bool has_extents(const FArray2<T>& array, std::int64_t rows, std::int64_t columns) {
    return array.allocated() && array.rows() == rows && array.cols() == columns;
}

// As allocate_work_array, for an array that a loop takes and gives back (give_back_work_array)
// again and again: it is reported as every time, but allocated only when it does not have these
// extents yet. Its values are then those its last use left, not zeros.
template <class A, class... Extents>
void take_work_array(A& array, std::int64_t bytes, std::int64_t& total, std::string_view name,
                     std::string_view hint, Extents... extents) {
    const bool granted = has_extents(array, extents...) ? within_byte_limit(bytes)
                                                        : try_allocate(array, bytes, extents...);
    ALLOCATION(bytes, total, name, granted ? 0 : 1, hint);
}

// ARRAY reported as released (BYTES less), kept allocated for the next take_work_array.
template <class A>
void give_back_work_array(A&, std::int64_t bytes, std::int64_t& total, std::string_view name,
                          std::string_view hint = " ") {
    ALLOCATION(-bytes, total, name, 0, hint);
}

// ---- the allocation sequence of the main sequence -------------------------------------------

// Wave types 1 and 2: BOARD_DIRECTIONS and SINE_SIGNAL.
void allocate_sine_arrays();
// Wave types 3 to 6: the spectral arrays, the density block, PHASE_BLOCK and the user spectrum
// parameters.
void allocate_spectral_arrays();
// Wave types 3 to 6, after the spectrum: the density block and PHASE_BLOCK are released.
void release_density_arrays();
// Wave type 7: the spectral arrays for the measured record.
void allocate_measured_arrays();
// Wave types 3 to 7, before the propagation input: DIRECTION_BLOCK and the user spreading
// parameters.
void allocate_direction_arrays();
// Wave types 3 to 7, after the spurious-wave test: ANGLES_TO_USE, PHI and PERM.
void allocate_angle_arrays();
// Wave types 1 and 2, after the sine preparation: the spectral placeholders.
void allocate_spectral_placeholders();
// Wave types 3 to 7: C_SPECTRAL_SIGNAL is released before the spectrum preparation.
void release_complex_spectrum();
// Wave types 3 to 7, after the spectrum preparation: DIRECTION_BLOCK, PHI and PERM are released
// and the sine placeholders allocated.
void release_direction_arrays();
void allocate_sine_placeholders();

}  // namespace ruvo
