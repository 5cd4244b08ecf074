#pragma once
// The device configuration file DEVICE.CNF, the one configuration file of the installation: screen
// colours (or monochrome attributes), the report file name, paging, the progress file. A keyword
// file read in mode CHANGE; every directive is looked for from the top of the file, so the first
// such line counts and the order of the lines does not matter. A run cannot start without it.
//
//   COLOURTABLE ... END:COLOURTABLE   name,value,value lines (kept, they drive nothing)
//   DISPLAY ... END:DISPLAY           COLOUR or MONOCHROME, PRINT-LINE and PRINT-HEAD lines
//   LIMITS,LOW=..,HIGH=..             kept, they drive nothing
//   OUTPUT[,name]                     report file name; '@' stands for the program identifier
//   NEWPAGE,NO|HEADER                 paging mode (default: pages with footer)
//   LINES,n                           lines per page (default 56)
//   PROGRESS[,NO][,file]              progress texts on the screen and/or into a file
//   PLOTTER                           accepted, drives nothing
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ruvogen/report.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr std::string_view DEVICE_FILE = "DEVICE.CNF";
inline constexpr int DEVICE_FILE_NAME_LENGTH = 64;
inline constexpr int MAX_COLOUR_ENTRIES = 64;
inline constexpr int MAX_COLOUR_NAME_LENGTH = 16;
inline constexpr int MAX_ATTRIBUTE_WORDS = 10;       // attribute words recognised on one line
inline constexpr int ATTRIBUTE_WORD_LENGTH = 20;
inline constexpr int PROGRESS_FILE_UNIT = 7;
// Characters kept of the progress file name: the room of PAGE_DATA.progress_file (40).
inline constexpr int PROGRESS_FILE_NAME_LENGTH = static_cast<int>(decltype(PageData::progress_file)::capacity());
inline constexpr float DEFAULT_LOW_LIMIT = -1.0E9f;
inline constexpr float DEFAULT_HIGH_LIMIT = 1.0E9f;
// Seconds the start-up waits for a key when DEVICE.CNF is missing (with a person at the keyboard).
inline constexpr int MISSING_DEVICE_FILE_WAIT = 100;

// Colour words of the DISPLAY block; the colour number is the index. Text colours may use all 16,
// background colours the first 8.
inline constexpr std::array<std::string_view, 16> COLOUR_NAMES = {
    "BLACK", "BLUE",      "GREEN",      "CYAN",      "RED",      "MAGENTA",      "BROWN",  "WHITE",
    "GRAY",  "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "WHITEHIGH"};
inline constexpr int BACKGROUND_COLOURS = 8;

// Attribute words of a monochrome screen, in the order they are tested.
struct MonochromeAttribute {
    std::string_view word;
    std::int32_t value;
};
inline constexpr std::array<MonochromeAttribute, 5> MONOCHROME_ATTRIBUTES = {{
    {"UNDERLINE", 1}, {"NORMAL", 7}, {"REVERSE", 112}, {"BLINKING", 128}, {"HIGHINTENSITY", 8}}};
// The valid sums: a base 1, 7 or 112 plus 0, 8, 128 or 136.
inline constexpr std::array<std::int32_t, 12> VALID_ATTRIBUTES = {1, 7, 9, 15, 112, 120, 129, 135,
                                                                  137, 143, 240, 248};

struct DeviceData {
    std::int32_t unit = 0;                              // DEVICE.CNF stays open for the run
    FixedText<DEVICE_FILE_NAME_LENGTH> file_name;       // the name under which it was found
    std::int32_t file_name_length = 0;
    // The COLOURTABLE block.
    std::int32_t colour_entry_count = 0;
    std::array<FixedText<MAX_COLOUR_NAME_LENGTH>, MAX_COLOUR_ENTRIES> colour_name{};
    std::array<std::array<std::int32_t, 2>, MAX_COLOUR_ENTRIES> colour_value{};
    // LIMITS.
    float low_limit = DEFAULT_LOW_LIMIT;
    float high_limit = DEFAULT_HIGH_LIMIT;
    void reset() { *this = DeviceData{}; }
    bool operator==(const DeviceData&) const = default;
};

inline RunRecord<DeviceData> DEVICE_DATA;

// The name under which DEVICE.CNF is found: in the work directory, else in the program's directory
// (RUN_DATA.program_directory), else in the directories of RUVOPC in their order; "" when nowhere.
// The first place where the name is taken counts, be it by a file that cannot be read.
std::string FIND_DEVICE_FILE();
// Finds DEVICE.CNF and opens it on the first free unit from 100 up. When it is found nowhere, or
// cannot be read where it is found, the window is cleared, the reason goes to standard error, the
// run waits for a key (only with a person at the keyboard, at most 100 s) and stops with stop
// code 1.
void OPEN_DEVICE_FILE();

// The COLOURTABLE block of the file on LU into DEVICE_DATA.
void INITCL(std::int32_t lu);
// The DISPLAY block: PAGE_DATA.line_colour and head_colour.
void DEVICE_DISPLAY();
// A monochrome PRINT-LINE or PRINT-HEAD line: ATTR[0] becomes the sum of the attribute words when
// at least one was recognised and the sum is a valid attribute; ATTR[1] never changes.
void ATTRIB(std::string_view line, std::int32_t (&attr)[2]);
// LOW and HIGH of the LIMITS line into DEVICE_DATA.
void DEVICE_LIMITS();
// The report file name that the OUTPUT line makes of the program identifier PROGRAM.
std::string DEVICE_REPORT_NAME(std::string_view program);
// PAGE_DATA.mode from NEWPAGE.
void DEVICE_NEWPAGE();
// PAGE_DATA.lines_per_page from LINES.
void DEVICE_LINES();
// PAGE_DATA.progress_screen, progress_unit and progress_file from PROGRESS.
void DEVICE_PROGRESS();
// The progress file name of PROGRESS fits in the 40 characters kept of it; one that does not stops
// the run (NAME_TOO_LONG). INITPR asks before it opens the report, error and command files.
void CHECK_PROGRESS_FILE_NAME();
// PLOTTER is accepted and drives nothing.
void DEVICE_PLOTTER();

}  // namespace ruvo
