#include "Ruvogen/known_keywords.hpp"

#include <array>
#include <string>

#include "platform/fixed_text.hpp"

namespace ruvo {

namespace {

constexpr KeywordFile C = KeywordFile::COMMAND;
constexpr KeywordFile F = KeywordFile::FACILITY;
constexpr KeywordFile D = KeywordFile::DEVICE;
constexpr KeywordFile R = KeywordFile::SIDEWALL_RESULTS;
constexpr KeywordFile K = KeywordFile::K_FACTORS;
constexpr Opens LINE = Opens::NOTHING;
constexpr Opens KEYWORDS = Opens::KEYWORD_BLOCK;
constexpr Opens DATA = Opens::DATA_BLOCK;

constexpr std::string_view END_PREFIX = "END:";

// The declarations of the fields: the keyword alone; fields 2 .. LAST by position; named fields and
// option words; every field (a list of values).
constexpr TakenFields ALONE{1, 0, {}, {}};
constexpr TakenFields LIST{EVERY_FIELD, 0, {}, {}};
constexpr TakenFields upto(std::int32_t last) { return {last, 0, {}, {}}; }
constexpr TakenFields named(std::string_view names, std::string_view words = {}) { return {1, 0, names, words}; }
constexpr TakenFields upto_named(std::int32_t last, std::string_view names) { return {last, 0, names, {}}; }

// Every keyword that the program reads, where it reads it, and what its readers take of the line. A
// look-up of a keyword that is not here stops the run as a coding error, so a new directive is
// added here with its reader; a field that a reader comes to take is added to its declaration.
constexpr std::array TABLE = std::to_array<KnownKeyword>({
    // ---- the command file: general directives ----
    {C, "", "RADIAL-FREQUENCY", LINE, upto(2)},
    {C, "", "TIME-STEP", LINE, upto(3)},                    // value, unit word S or HZ
    {C, "", "DEPTH", LINE, upto(2)},
    {C, "", "SIGNAL", LINE, upto(3)},                       // kind, storage word
    {C, "", "DATA", LINE, upto(3)},                         // file, DELETE
    {C, "", "SECOND-ORDER", LINE, upto(3)},                 // YES or NO, number of modes
    {C, "", "REFLECTION-COMPENSATION", LINE, upto(2)},
    {C, "", "DEBUG", LINE, upto_named(2, "FOURIER ALLOCATE")},
    {C, "", "FACILITY", LINE, upto(2)},
    {C, "", "RESPONSE-FILE", LINE, upto(2)},
    {C, "", "FADE-TIME", LINE, upto(2)},
    {C, "", "DUMP-FILE", LINE, upto(2)},
    // the side-wall method
    {C, "", "DALRYMPLE", LINE, upto(4)},                    // method, TWO-BOARDS, board name
    {C, "", "WAVE-INFO-FILE", LINE, upto(2)},
    {C, "", "DISTANCE-TO-REALISATION", LINE, upto(2)},
    {C, "", "MODULATION-FACTORS", LINE, upto(2)},
    {C, "", "BOTTOM-FILE", LINE, upto(2)},
    {C, "", "WAVETYPE", KEYWORDS, upto(2)},

    // ---- the WAVETYPE block ----
    // crest type and direction
    {C, "WAVETYPE", "LONGCRESTED", LINE, ALONE},
    {C, "WAVETYPE", "SHORTCRESTED", LINE, ALONE},
    {C, "WAVETYPE", "ANGLE", LINE, upto_named(2, "SPREADING LOW HIGH")},
    {C, "WAVETYPE", "POSITION", LINE, upto(3)},             // x, y
    // regular and multi-chromatic waves
    {C, "WAVETYPE", "DURATION", LINE, upto(2)},
    {C, "WAVETYPE", "CYCLIC", LINE, ALONE},
    {C, "WAVETYPE", "ACCURACY", LINE, upto_named(2, "MAX-DURATION")},
    {C, "WAVETYPE", "HEIGHT", LINE, upto(2)},
    {C, "WAVETYPE", "PERIOD", LINE, upto(2)},
    {C, "WAVETYPE", "FREQUENCY", LINE, upto(2)},
    {C, "WAVETYPE", "COMPONENT", LINE, named("HEIGHT PERIOD FREQUENCY ANGLE PHASE", "ANGLE")},
    // spectra
    {C, "WAVETYPE", "HM0", LINE, upto(2)},
    {C, "WAVETYPE", "PEAK", LINE, named("FP TP")},
    {C, "WAVETYPE", "GAMMA", LINE, upto(2)},
    {C, "WAVETYPE", "SIGMA", LINE, upto(3)},                // below and above the peak
    {C, "WAVETYPE", "EXTEND", LINE, upto(2)},
    {C, "WAVETYPE", "PRECISION", LINE, upto(2)},
    {C, "WAVETYPE", "CUT-OFF", LINE, upto(2)},
    {C, "WAVETYPE", "RANDOM", LINE, named("SEED TYPE")},
    {C, "WAVETYPE", "PHASE", DATA, upto(2)},                // DEGREE or RADIAN
    {C, "WAVETYPE", "DENSITY", DATA, named("PHASE SEED DF FIRST", "SEED")},
    {C, "DENSITY", "FILE", LINE, upto(2)},
    {C, "WAVETYPE", "SPECTRUM-PARAMETER", LINE, upto(4)},   // index, value, name
    {C, "WAVETYPE", "SPECTRUM-FILE", LINE, upto(2)},
    {C, "WAVETYPE", "BIMODALSEAS-FILE", LINE, upto(2)},
    {C, "WAVETYPE", "GROUP-SERIES", LINE, named("NORM-KAPPA NORM-STEEPNESS CRITERIUM")},
    {C, "WAVETYPE", "GROUP-SERIES-DURATION", LINE, upto(2)},
    // directions of a short-crested sea
    {C, "WAVETYPE", "DIRECTION", DATA, ALONE},
    {C, "DIRECTION", "FILE", LINE, upto(2)},
    {C, "WAVETYPE", "SPREADING", LINE, named("METHOD S M SIGMA U")},
    {C, "WAVETYPE", "ALLOCATION", LINE, upto_named(2, "M SEED")},
    {C, "WAVETYPE", "SPREADING-FILE", LINE, upto(2)},
    {C, "WAVETYPE", "SPREADING-PARAMETER", LINE, upto(4)},  // index, value, name
    // measured records
    {C, "WAVETYPE", "DATAFILE", LINE, upto(2)},
    {C, "WAVETYPE", "ASCII", LINE, named("DT FREQ SCALE")},
    {C, "WAVETYPE", "RUVOPC", LINE, ALONE},
    {C, "WAVETYPE", "BAND-PASS", LINE, named("LOW HIGH")},
    {C, "WAVETYPE", "SCALE-FOR-GENERATION", LINE, upto(2)},

    // ---- the facility file ----
    {F, "", "RADIAL-FREQUENCY", LINE, upto(2)},
    {F, "", "MIN-FREQUENCY", LINE, upto(2)},
    {F, "", "ARC-FILE", LINE, upto(2)},
    {F, "", "K-FILE", LINE, upto(2)},
    {F, "", "CORNER", LINE, named("INDICATION SEGMENTS NUMBER LENGTH", "SEGMENTS")},
    {F, "", "WALL", LINE, upto(4)},                         // START:x;y, END:x;y, INDICATION=name in any order
    // The unit word is copied into the IFG file with the line.
    {F, "", "SETPOINT-RESOLUTION", LINE, {3, 3, {}, {}}},
    {F, "", "AMPLIFICATION", LINE, upto(2)},
    {F, "", "FACTORS", DATA, named("DIRECTION")},
    {F, "", "WAVEBOARD", KEYWORDS, upto(2)},                // ordering number

    // ---- the WAVEBOARD block ----
    {F, "WAVEBOARD", "INDICATION", LINE, upto(2)},
    {F, "WAVEBOARD", "START", LINE, named("X Y")},
    {F, "WAVEBOARD", "END", LINE, named("X Y")},
    {F, "WAVEBOARD", "SEGMENT", LINE, named("NUMBER WIDTH")},
    {F, "WAVEBOARD", "DIRECTIONAL", LINE, upto(2)},
    {F, "WAVEBOARD", "HINGE", LINE, upto(2)},
    {F, "WAVEBOARD", "DRIVING-TYPE", LINE, upto(3)},        // POSITION and its level, or ANGLE and its unit
    {F, "WAVEBOARD", "DEFLECTION", LINE, upto(2)},
    {F, "WAVEBOARD", "MINIMUM-ANGLE", LINE, upto(2)},
    {F, "WAVEBOARD", "MAX-FREQUENCY", LINE, upto(2)},
    {F, "WAVEBOARD", "IDLE", LINE, LIST},                   // segment ranges
    {F, "WAVEBOARD", "FILTER", DATA, ALONE},
    {F, "FILTER", "KDC", LINE, upto(2)},
    {F, "FILTER", "ZERO", LINE, upto(3)},                   // real and imaginary part
    {F, "FILTER", "POLE", LINE, upto(3)},
    {F, "WAVEBOARD", "ARC-COEFFICIENTS", DATA, upto(2)},    // mode word
    {F, "ARC-COEFFICIENTS", "POLE", LINE, LIST},            // filter number, coefficients
    {F, "ARC-COEFFICIENTS", "ZERO", LINE, LIST},

    // ---- DEVICE.CNF ----
    {D, "", "COLOURTABLE", DATA, ALONE, upto(3)},           // entries: name, two numbers
    {D, "", "DISPLAY", KEYWORDS, ALONE},
    {D, "DISPLAY", "COLOUR", LINE, ALONE},
    {D, "DISPLAY", "MONOCHROME", LINE, ALONE},
    {D, "DISPLAY", "PRINT-LINE", LINE, LIST},               // colours, or attribute words
    {D, "DISPLAY", "PRINT-HEAD", LINE, LIST},
    {D, "", "LIMITS", LINE, named("LOW HIGH")},
    {D, "", "OUTPUT", LINE, upto(2)},
    {D, "", "NEWPAGE", LINE, upto(2)},
    {D, "", "LINES", LINE, upto(2)},
    {D, "", "PROGRESS", LINE, upto(3)},                     // NO, file
    {D, "", "PLOTTER", LINE, LIST},                         // accepted as it stands, drives nothing

    // ---- the side-wall results file ----
    {R, "", "DPHASE-MODE", DATA, ALONE, upto(1)},           // one value a line
    {R, "", "FREQUENCY", LINE, upto(2)},                    // its mode lines have fixed columns

    // ---- the k-factor file ----
    {K, "", "WAVEBOARD", DATA, upto(2), upto(2)},           // board name; lines: segment range, k factor
});

// KEY as the table holds keywords: upper case, without trailing blanks.
std::string normal(std::string_view key) {
    std::string s(key.substr(0, static_cast<std::size_t>(used_length(key))));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

const KnownKeyword* entry_of(KeywordFile file, std::string_view block, std::string_view key) {
    for (const KnownKeyword& k : TABLE)
        if (k.file == file && k.block == block && k.keyword == key) return &k;
    return nullptr;
}

// KEY is the END line of a block that a line of BLOCK opens.
bool closes_inner_block(KeywordFile file, std::string_view block, std::string_view key) {
    if (!key.starts_with(END_PREFIX)) return false;
    const KnownKeyword* k = entry_of(file, block, key.substr(END_PREFIX.size()));
    return k != nullptr && k->opens != Opens::NOTHING;
}

}  // namespace

std::span<const KnownKeyword> KNOWN_KEYWORDS() { return TABLE; }

namespace {

// Whether the blank-separated list LIST holds ITEM.
bool listed(std::string_view list, std::string_view item) {
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        if (list.substr(0, blank) == item) return true;
        if (blank == std::string_view::npos) return false;
        list.remove_prefix(blank + 1);
    }
    return false;
}

}  // namespace

bool takes_name(const TakenFields& taken, std::string_view name) { return !name.empty() && listed(taken.names, name); }

bool takes_word(const TakenFields& taken, std::string_view word) { return !word.empty() && listed(taken.words, word); }

std::string end_keyword(std::string_view keyword) { return std::string(END_PREFIX) + normal(keyword); }

const KnownKeyword* known_keyword(KeywordFile file, std::string_view block, std::string_view keyword) {
    return entry_of(file, normal(block), normal(keyword));
}

bool file_lookup_known(KeywordFile file, std::string_view key) {
    const std::string k = normal(key);
    return entry_of(file, "", k) != nullptr || closes_inner_block(file, "", k);
}

bool block_lookup_known(KeywordFile file, std::string_view block, std::string_view key) {
    const std::string b = normal(block);
    const std::string k = normal(key);
    if (b.empty()) return false;
    if (k == end_keyword(b) || entry_of(file, b, k) != nullptr || closes_inner_block(file, b, k)) return true;
    for (const KnownKeyword& inner : TABLE)
        if (inner.file == file && inner.block == b && inner.opens != Opens::NOTHING && entry_of(file, inner.keyword, k))
            return true;
    return false;
}

}  // namespace ruvo
