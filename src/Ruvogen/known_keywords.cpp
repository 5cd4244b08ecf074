#include "Ruvogen/known_keywords.hpp"

#include <algorithm>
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
constexpr KeywordFile A = KeywordFile::ARC;
constexpr Opens LINE = Opens::NOTHING;
constexpr Opens KEYWORDS = Opens::KEYWORD_BLOCK;
constexpr Opens DATA = Opens::DATA_BLOCK;

constexpr std::string_view END_PREFIX = "END:";

// The declarations of the fields: the keyword alone; fields by place, every place a value unless
// PLACES says otherwise (known_keywords.hpp); named fields and option words behind the places;
// every field (a list of values).
constexpr TakenFields ALONE{1, {}, {}, {}};
constexpr TakenFields LIST{EVERY_FIELD, {}, {}, {}};
constexpr TakenFields upto(std::int32_t last, std::string_view places = {}) { return {last, places, {}, {}}; }
constexpr TakenFields named(std::string_view names, std::string_view words = {}) { return {1, {}, names, words}; }
constexpr TakenFields upto_named(std::int32_t last, std::string_view places, std::string_view names,
                                 std::string_view words = {}) {
    return {last, places, names, words};
}
// The data lines of a number table: every field, each taken whole by a reader that refuses what is
// no number.
constexpr TakenFields NUMBERS{EVERY_FIELD, "f", {}, {}};

// Every keyword that the program reads, where it reads it, and what its readers take of the line. A
// look-up of a keyword that is not here stops the run as a coding error, so a new directive is
// added here with its reader; a field that a reader comes to take is added to its declaration.
constexpr std::array TABLE = std::to_array<KnownKeyword>({
    // ---- the command file: general directives ----
    {C, "", "RADIAL-FREQUENCY", LINE, upto(2)},
    {C, "", "TIME-STEP", LINE, upto(3)},                    // value, unit word S or HZ
    {C, "", "DEPTH", LINE, upto(2)},
    {C, "", "SIGNAL", LINE, upto(2)},                       // kind; its storage word: the form WAVE
    {C, "", "DATA", LINE, upto_named(3, "vw", {}, "DELETE")},   // file, DELETE
    {C, "", "SECOND-ORDER", LINE, upto(3, "vi")},           // YES or NO, number of modes
    {C, "", "REFLECTION-COMPENSATION", LINE, upto(2)},
    // the level; a FOURIER=YES or ALLOCATE=YES in its place is found by its name
    {C, "", "DEBUG", LINE, upto_named(2, "i", "FOURIER ALLOCATE"), NUMBERS, "at level none, 0, 1 or 3"},
    {C, "", "FACILITY", LINE, upto(2)},
    {C, "", "RESPONSE-FILE", LINE, upto(2)},
    {C, "", "FADE-TIME", LINE, upto(2)},
    {C, "", "DUMP-FILE", LINE, upto(2)},
    // the side-wall method: method, TWO-BOARDS (and its board name: the form TWO-BOARDS)
    {C, "", "DALRYMPLE", LINE, upto_named(3, "vw", {}, "TWO-BOARDS")},
    {C, "", "WAVE-INFO-FILE", LINE, upto(2)},
    {C, "", "DISTANCE-TO-REALISATION", LINE, upto(2)},
    {C, "", "MODULATION-FACTORS", LINE, upto(2)},
    {C, "", "BOTTOM-FILE", LINE, upto(2)},
    {C, "", "WAVETYPE", KEYWORDS, upto(2)},

    // ---- the WAVETYPE block ----
    // crest type and direction
    {C, "WAVETYPE", "LONGCRESTED", LINE, ALONE},
    {C, "WAVETYPE", "SHORTCRESTED", LINE, ALONE},
    // the angle; its spread and borders only in a short-crested sea with spreading (the form SPREADING)
    {C, "WAVETYPE", "ANGLE", LINE, upto(2)},
    {C, "WAVETYPE", "POSITION", LINE, upto(3)},             // x, y
    // regular and multi-chromatic waves
    {C, "WAVETYPE", "DURATION", LINE, upto(2)},
    {C, "WAVETYPE", "CYCLIC", LINE, named({}, "YES")},      // the IFG file's CYCLIC,YES
    // the accuracy; MAX-DURATION in CYCLIC mode only (the form DURATION)
    {C, "WAVETYPE", "ACCURACY", LINE, upto_named(2, {}, "MAX-DURATION"), NUMBERS, "in CYCLIC mode"},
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
    // FIRST with DF only (the form DF)
    {C, "WAVETYPE", "DENSITY", DATA, named("PHASE SEED DF", "SEED")},
    {C, "DENSITY", "FILE", LINE, upto(2)},
    {C, "WAVETYPE", "SPECTRUM-PARAMETER", LINE, upto(4, "vvl")},   // index, value, name
    {C, "WAVETYPE", "SPECTRUM-FILE", LINE, upto(2)},
    {C, "WAVETYPE", "BIMODALSEAS-FILE", LINE, upto(2)},
    {C, "WAVETYPE", "GROUP-SERIES", LINE, named("NORM-KAPPA NORM-STEEPNESS CRITERIUM")},
    {C, "WAVETYPE", "GROUP-SERIES-DURATION", LINE, upto(2)},
    // directions of a short-crested sea
    {C, "WAVETYPE", "DIRECTION", DATA, ALONE},
    {C, "DIRECTION", "FILE", LINE, upto(2)},
    // each method its own parameter (the forms COS-2S, COS-M, NORMAL and USER)
    {C, "WAVETYPE", "SPREADING", LINE, named("METHOD S M SIGMA U")},
    // the allocation word, or SEED=value in its place; M with NARROW-BAND only (the form NARROW-BAND)
    {C, "WAVETYPE", "ALLOCATION", LINE, upto_named(2, "f", "SEED")},
    {C, "WAVETYPE", "SPREADING-FILE", LINE, upto(2)},
    // index, value, name: every spectrum sizes its table by the index, the spreading USER reads the
    // rest (the form USER)
    {C, "WAVETYPE", "SPREADING-PARAMETER", LINE, upto(4, "vu")},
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
    // the board's INDICATION, SEGMENTS; NUMBER and LENGTH with SEGMENTS only (the forms NUMBER, LENGTH)
    {F, "", "CORNER", LINE, named("INDICATION SEGMENTS", "SEGMENTS")},
    // START:x;y, END:x;y, INDICATION=name in any order
    {F, "", "WALL", LINE, {4, "f", {}, {}, "INDICATION"}},
    // The unit word is copied into the IFG file with the line.
    {F, "", "SETPOINT-RESOLUTION", LINE, upto(3, "vc")},
    {F, "", "AMPLIFICATION", LINE, upto(2)},
    {F, "", "FACTORS", DATA, named("DIRECTION")},
    {F, "", "WAVEBOARD", KEYWORDS, upto(2)},                // ordering number

    // ---- the WAVEBOARD block ----
    {F, "WAVEBOARD", "INDICATION", LINE, upto(2, "l")},     // the board's name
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
    // the mode word of the compensation whose coefficients the block holds
    {F, "WAVEBOARD", "ARC-COEFFICIENTS", DATA,
     upto_named(2, "w", {},
                "NONE LONGWAVE-THEORY-2D LONGWAVE-THEORY-3D SHORTWAVE-THEORY-2D SHORTWAVE-THEORY-3D "
                "LONGWAVE-THEORY SHORTWAVE-THEORY")},
    {F, "ARC-COEFFICIENTS", "POLE", LINE, LIST},            // filter number, coefficients
    {F, "ARC-COEFFICIENTS", "ZERO", LINE, LIST},

    // ---- DEVICE.CNF ----
    {D, "", "COLOURTABLE", DATA, ALONE, upto(3, "lv")},           // entries: name, two numbers
    {D, "", "DISPLAY", KEYWORDS, ALONE},
    {D, "DISPLAY", "COLOUR", LINE, ALONE},
    {D, "DISPLAY", "MONOCHROME", LINE, ALONE},
    {D, "DISPLAY", "PRINT-LINE", LINE, LIST},               // colours, or attribute words
    {D, "DISPLAY", "PRINT-HEAD", LINE, LIST},
    {D, "", "LIMITS", LINE, named("LOW HIGH")},
    {D, "", "OUTPUT", LINE, upto(2)},
    {D, "", "NEWPAGE", LINE, upto_named(2, "w", {}, "YES HEADER NO")},
    {D, "", "LINES", LINE, upto(2)},
    {D, "", "PROGRESS", LINE, upto_named(3, "wv", {}, "YES NO")},   // NO, file
    {D, "", "PLOTTER", LINE, upto(EVERY_FIELD, "f")},       // accepted as it stands, drives nothing

    // ---- the side-wall results file ----
    // one value a line, up to the first FREQUENCY line
    {R, "", "DPHASE-MODE", DATA, ALONE, upto(1), {}, "FREQUENCY"},
    {R, "", "FREQUENCY", LINE, upto(2)},                    // its mode lines have fixed columns

    // ---- the k-factor file ----
    {K, "", "WAVEBOARD", DATA, upto(2, "l"), upto(2)},           // board name; lines: segment range, k factor

    // ---- the reflection-compensation (ARC) file ----
    {A, "", "ARC-ADJUSTMENT", LINE, upto(2)},
    {A, "", "ARC-ADJUSTSINE", LINE, upto(2)},
    {A, "", "WAVEBOARD", DATA, upto(2, "l"), upto(2)},           // board name; lines: segment range, alpha
    {A, "WAVEBOARD", "ARC-MODE", LINE, upto(2)},            // the compensation mode
});

// The other forms of the keywords' lines, each named by the reader that reads the line so; a form
// that the line chooses by its own fields says how.
constexpr std::array FORMS = std::to_array<KeywordForm>({
    {C, "", "SIGNAL", "WAVE", "with WAVE-WANTED or WAVE-TO-GENERATE", upto(3)},
    {C, "", "DEBUG", "HEAD", "at level 2 or 4 and up", upto(2)},
    {C, "", "DALRYMPLE", "TWO-BOARDS", "as TWO-BOARDS behind PREPARE or CONTINUED",
     upto_named(4, "vwl", {}, "TWO-BOARDS")},
    {C, "WAVETYPE", "ANGLE", "SPREADING", "in a short-crested sea with spreading",
     upto_named(2, "n", "SPREADING LOW HIGH")},
    {C, "WAVETYPE", "ACCURACY", "DURATION", "in DURATION mode", upto(2)},
    {C, "WAVETYPE", "DENSITY", "DF", "with DF", named("PHASE SEED DF FIRST", "SEED"), {"DF"}},
    {C, "WAVETYPE", "SPREADING", "COS-2S", "with METHOD=COS-2S", named("METHOD S"), {"METHOD", "COS-2S"}},
    {C, "WAVETYPE", "SPREADING", "COS-M", "with METHOD=COS-M", named("METHOD M"), {"METHOD", "COS-M"}},
    {C, "WAVETYPE", "SPREADING", "NORMAL", "with METHOD=NORMAL", named("METHOD SIGMA"), {"METHOD", "NORMAL"}},
    {C, "WAVETYPE", "SPREADING", "USER", "with METHOD=USER", named("METHOD U"), {"METHOD", "USER"}},
    {C, "WAVETYPE", "ALLOCATION", "NARROW-BAND", "with NARROW-BAND", upto_named(2, "f", "M SEED")},
    {C, "WAVETYPE", "SPREADING-PARAMETER", "USER", "with METHOD=USER", upto(4, "vvl")},
    // NUMBER wins over LENGTH: a line with both is read as NUMBER (the first form that it chooses).
    {F, "", "CORNER", "NUMBER", "with SEGMENTS", named("INDICATION SEGMENTS NUMBER", "SEGMENTS"),
     {"NUMBER", {}, "SEGMENTS"}},
    {F, "", "CORNER", "LENGTH", "with SEGMENTS and without NUMBER",
     named("INDICATION SEGMENTS NUMBER LENGTH", "SEGMENTS"), {{}, {}, "SEGMENTS"}},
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

std::span<const KeywordForm> KEYWORD_FORMS() { return FORMS; }

const KeywordForm* keyword_form(const KnownKeyword& keyword, std::string_view form) {
    for (const KeywordForm& f : FORMS)
        if (f.file == keyword.file && f.block == keyword.block && f.keyword == keyword.keyword && f.form == form)
            return &f;
    return nullptr;
}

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

char place_of(const TakenFields& taken, std::int32_t n) {
    if (taken.places.empty() || n < 1) return PLACE_VALUE;
    return taken.places[std::min(static_cast<std::size_t>(n), taken.places.size()) - 1];
}

bool takes_name(const TakenFields& taken, std::string_view name) { return !name.empty() && listed(taken.names, name); }

bool takes_word(const TakenFields& taken, std::string_view word) { return !word.empty() && listed(taken.words, word); }

bool takes_placed(const TakenFields& taken, std::string_view name) {
    return !name.empty() && listed(taken.placed, name);
}

std::string end_keyword(std::string_view keyword) { return std::string(END_PREFIX) + normal(keyword); }

const KnownKeyword* known_keyword(KeywordFile file, std::string_view block, std::string_view keyword) {
    return entry_of(file, normal(block), normal(keyword));
}

const KnownKeyword* closed_block(KeywordFile file, std::string_view key) {
    const std::string k = normal(key);
    if (!k.starts_with(END_PREFIX)) return nullptr;
    const std::string_view name = std::string_view(k).substr(END_PREFIX.size());
    for (const KnownKeyword& opener : TABLE)
        if (opener.file == file && opener.keyword == name && opener.opens != Opens::NOTHING) return &opener;
    return nullptr;
}

FileReading file_reading(KeywordFile file) {
    switch (file) {
        case KeywordFile::ARC:
        case KeywordFile::K_FACTORS:
            return {true};
        case KeywordFile::SIDEWALL_RESULTS:
            return {true, "DPHASE-MODE"};
        case KeywordFile::OTHER:
        case KeywordFile::COMMAND:
        case KeywordFile::FACILITY:
        case KeywordFile::DEVICE:
            break;
    }
    return {};
}

bool is_word(std::string_view keyword) { return !keyword.empty() && keyword.front() >= 'A' && keyword.front() <= 'Z'; }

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
