#pragma once
// Entries of the directions and generation ranges that the main sequence calls.
#include "directions/propagation.hpp"
#include "directions/sidewall_method.hpp"
#include "directions/sine_directions.hpp"
#include "directions/spectrum_directions.hpp"
#include "directions/spurious_check.hpp"
