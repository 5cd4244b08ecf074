#pragma once
// Lines whose keyword the program never reads: a misspelt directive is skipped like any line the
// program does not know, and its default used. Each keyword file lists such lines in a warning:
// the command file and the facility file together, as soon as the facility file is open (before
// the boards and the waves are read); DEVICE.CNF once the run's start has read it (right behind the
// report's copy of the command file); the ARC file, the k-factor file and the side-wall results file
// once their readers have read them. A run that stops earlier shows the lines of every keyword file
// open so far right before its stop.
//
// A line is compared as the reader compares it: cleaned and upper-cased, field 1 (of a NAME=value
// field its value) against the known keywords of the file, or of the block the line stands in
// (Ruvogen/known_keywords.hpp). A keyword of the file itself counts inside a block too (the reader
// finds it anywhere in the file); the lines of a data block (a table of values, entries of any name)
// are no keyword lines. An unknown line followed by its own END: line opens an unknown block, which
// is listed by its first line only. An END: line that ends no block (a misspelt one) is listed,
// wherever it stands. In a file of values (FileReading) only a line whose field 1 is a word is a
// keyword line, in a block of values too; and the lines that the readers pass over at the top of a
// file are not looked at.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/known_keywords.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// At most this many lines are listed; the warning gives the count of all.
inline constexpr std::size_t MAX_UNKNOWN_LINES_LISTED = 20;
// The first line of the warning's text.
inline constexpr std::string_view UNKNOWN_KEYWORDS_HEAD =
    "These lines are skipped: their keyword is not one that the program";

struct UnknownLine {
    std::int64_t number = 0;   // line number in the file, from 1
    std::string text;          // the line as written, outer blanks out
};

// The lines of the file on LU whose keyword the program does not read where they stand, with the
// vocabulary of FILES (more than one when one file serves as both command and facility file). LU
// is rewound before and after.
std::vector<UnknownLine> unknown_keyword_lines(std::int32_t lu, std::span<const KeywordFile> files);

// WORD is KEYWORD misspelt: not KEYWORD, but KEYWORD with at most MAX_MISSPELT_CHARACTERS
// characters added, dropped or changed (DPASE-MODE, DPHASE_MODE or DPHASE-MODEE for DPHASE-MODE).
inline constexpr std::size_t MAX_MISSPELT_CHARACTERS = 2;
bool MISSPELT(std::string_view word, std::string_view keyword);

// The lines of the file on LU whose keyword (as the reader compares it) is KEYWORD misspelt, for
// a stop that misses the line of KEYWORD. LU is rewound before and after.
std::vector<UnknownLine> misspelt_keyword_lines(std::int32_t lu, std::string_view keyword);

struct UnknownKeywordData {
    // The file's warning is written (or there was nothing to tell), by KeywordFile.
    std::array<bool, KEYWORD_FILE_KINDS> told{};
    void reset() { *this = UnknownKeywordData{}; }
    bool operator==(const UnknownKeywordData&) const = default;
};

inline RunRecord<UnknownKeywordData> UNKNOWN_KEYWORD_DATA;

// The warning box on the error unit for the keyword files FILES that the reader knows as open and
// whose warning is not written yet: one box, each file's lines under its name; nothing when every
// line is known. The command file and the facility file are asked together: one file that serves
// as both is read once, with both vocabularies.
void WARN_UNKNOWN_KEYWORDS(std::initializer_list<KeywordFile> files);
// Before the box that stops the run: the same warning for every keyword file open so far whose
// warning is not written yet, without the words that the run goes on. The files are read for
// their keywords only: nothing in them stops the run here.
void WARN_UNKNOWN_KEYWORDS_BEFORE_STOP();

}  // namespace ruvo
