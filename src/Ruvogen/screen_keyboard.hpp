#pragma once
// Screen and keyboard reader: the Esc test and the other key routines on the key ring buffer that
// the keyboard thread fills, a timed wait that a key ends early, and the window routines of the
// progress display and the end of a run.
#include <cstdint>
#include <string_view>

namespace ruvo {

// Caret shape CURCSR reports: a terminal has no caret shape to ask for, so the window's
// underline caret of old is reported.
inline constexpr std::int32_t DEFAULT_CARET_SHAPE = 0x0707;

// Clears the key buffer and starts the keyboard thread (only when stdin is a terminal).
void PEEKSTART();
// TRUE when a key waits.
bool USERPEEKCHAR();
// Takes the oldest key into C; when none waits, C := blank and a beep sounds.
void USERGETCHAR(char& c);
bool KBCAVL();
// TRUE when a key waited and it was Esc; one key is taken whenever one waits.
bool ESCAPE();
// Waits H hours, M minutes, S seconds and HUNDREDTHS hundredths, or until a key waits (that key
// is taken and dropped). Without a person at the keyboard it returns at once.
void TIMOUT(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t hundredths);
// COLOUR := the window's background colour; clears the window.
void CLS(std::int32_t& colour);
// Sets the background colour and clears the window.
void CLRPAG(std::int32_t colour);
// Text position to the upper-left cell.
void PUTCSR();
// Mouse cursor to the wait cursor.
void CSRTYP();
// SHAPE := the text caret's shape, which stays as it was.
void CURCSR(std::int32_t& shape);
// Writes STRING(1:N) at 0-based ROW and COL in colour attribute ATTR (32 x background + text
// colour), cut at the window's last column but one; position, colours and wrapping stay as they were.
void PUTST2(std::int32_t row, std::int32_t col, std::int32_t attr, std::int32_t n, std::string_view string);

}  // namespace ruvo
