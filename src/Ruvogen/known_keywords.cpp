#include "Ruvogen/known_keywords.hpp"

#include <array>
#include <string>

#include "platform/fixed_text.hpp"

namespace ruvo {

namespace {

constexpr KeywordFile C = KeywordFile::COMMAND;
constexpr KeywordFile F = KeywordFile::FACILITY;
constexpr Opens LINE = Opens::NOTHING;
constexpr Opens KEYWORDS = Opens::KEYWORD_BLOCK;
constexpr Opens DATA = Opens::DATA_BLOCK;

constexpr std::string_view END_PREFIX = "END:";

// Every keyword that the program reads, where it reads it. A look-up of a keyword that is not here
// stops the run as a coding error, so a new directive is added here with its reader.
constexpr std::array TABLE = std::to_array<KnownKeyword>({
    // ---- the command file: general directives ----
    {C, "", "RADIAL-FREQUENCY", LINE},
    {C, "", "TIME-STEP", LINE},
    {C, "", "DEPTH", LINE},
    {C, "", "SIGNAL", LINE},
    {C, "", "DATA", LINE},
    {C, "", "SECOND-ORDER", LINE},
    {C, "", "REFLECTION-COMPENSATION", LINE},
    {C, "", "DEBUG", LINE},
    {C, "", "FACILITY", LINE},
    {C, "", "RESPONSE-FILE", LINE},
    {C, "", "FADE-TIME", LINE},
    {C, "", "DUMP-FILE", LINE},
    // the side-wall method
    {C, "", "DALRYMPLE", LINE},
    {C, "", "WAVE-INFO-FILE", LINE},
    {C, "", "DISTANCE-TO-REALISATION", LINE},
    {C, "", "MODULATION-FACTORS", LINE},
    {C, "", "BOTTOM-FILE", LINE},
    {C, "", "WAVETYPE", KEYWORDS},

    // ---- the WAVETYPE block ----
    // crest type and direction
    {C, "WAVETYPE", "LONGCRESTED", LINE},
    {C, "WAVETYPE", "SHORTCRESTED", LINE},
    {C, "WAVETYPE", "ANGLE", LINE},
    {C, "WAVETYPE", "POSITION", LINE},
    // regular and multi-chromatic waves
    {C, "WAVETYPE", "DURATION", LINE},
    {C, "WAVETYPE", "CYCLIC", LINE},
    {C, "WAVETYPE", "ACCURACY", LINE},
    {C, "WAVETYPE", "HEIGHT", LINE},
    {C, "WAVETYPE", "PERIOD", LINE},
    {C, "WAVETYPE", "FREQUENCY", LINE},
    {C, "WAVETYPE", "COMPONENT", LINE},
    // spectra
    {C, "WAVETYPE", "HM0", LINE},
    {C, "WAVETYPE", "PEAK", LINE},
    {C, "WAVETYPE", "GAMMA", LINE},
    {C, "WAVETYPE", "SIGMA", LINE},
    {C, "WAVETYPE", "EXTEND", LINE},
    {C, "WAVETYPE", "PRECISION", LINE},
    {C, "WAVETYPE", "CUT-OFF", LINE},
    {C, "WAVETYPE", "RANDOM", LINE},
    {C, "WAVETYPE", "PHASE", DATA},
    {C, "WAVETYPE", "DENSITY", DATA},
    {C, "DENSITY", "FILE", LINE},
    {C, "WAVETYPE", "SPECTRUM-PARAMETER", LINE},
    {C, "WAVETYPE", "SPECTRUM-FILE", LINE},
    {C, "WAVETYPE", "BIMODALSEAS-FILE", LINE},
    {C, "WAVETYPE", "GROUP-SERIES", LINE},
    {C, "WAVETYPE", "GROUP-SERIES-DURATION", LINE},
    // directions of a short-crested sea
    {C, "WAVETYPE", "DIRECTION", DATA},
    {C, "DIRECTION", "FILE", LINE},
    {C, "WAVETYPE", "SPREADING", LINE},
    {C, "WAVETYPE", "ALLOCATION", LINE},
    {C, "WAVETYPE", "SPREADING-FILE", LINE},
    {C, "WAVETYPE", "SPREADING-PARAMETER", LINE},
    // measured records
    {C, "WAVETYPE", "DATAFILE", LINE},
    {C, "WAVETYPE", "ASCII", LINE},
    {C, "WAVETYPE", "RUVOPC", LINE},
    {C, "WAVETYPE", "BAND-PASS", LINE},
    {C, "WAVETYPE", "SCALE-FOR-GENERATION", LINE},

    // ---- the facility file ----
    {F, "", "RADIAL-FREQUENCY", LINE},
    {F, "", "MIN-FREQUENCY", LINE},
    {F, "", "ARC-FILE", LINE},
    {F, "", "K-FILE", LINE},
    {F, "", "CORNER", LINE},
    {F, "", "WALL", LINE},
    {F, "", "SETPOINT-RESOLUTION", LINE},
    {F, "", "AMPLIFICATION", LINE},
    {F, "", "FACTORS", DATA},
    {F, "", "WAVEBOARD", KEYWORDS},

    // ---- the WAVEBOARD block ----
    {F, "WAVEBOARD", "INDICATION", LINE},
    {F, "WAVEBOARD", "START", LINE},
    {F, "WAVEBOARD", "END", LINE},
    {F, "WAVEBOARD", "SEGMENT", LINE},
    {F, "WAVEBOARD", "DIRECTIONAL", LINE},
    {F, "WAVEBOARD", "HINGE", LINE},
    {F, "WAVEBOARD", "DRIVING-TYPE", LINE},
    {F, "WAVEBOARD", "DEFLECTION", LINE},
    {F, "WAVEBOARD", "MINIMUM-ANGLE", LINE},
    {F, "WAVEBOARD", "MAX-FREQUENCY", LINE},
    {F, "WAVEBOARD", "IDLE", LINE},
    {F, "WAVEBOARD", "FILTER", DATA},
    {F, "FILTER", "KDC", LINE},
    {F, "FILTER", "ZERO", LINE},
    {F, "FILTER", "POLE", LINE},
    {F, "WAVEBOARD", "ARC-COEFFICIENTS", DATA},
    {F, "ARC-COEFFICIENTS", "POLE", LINE},
    {F, "ARC-COEFFICIENTS", "ZERO", LINE},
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
