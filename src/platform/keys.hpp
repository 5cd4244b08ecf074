#pragma once
// Key ring buffer: 256 slots, so at most 255 keys wait; a key that arrives when it is full is
// dropped with a beep. Filled by the keyboard thread (only when stdin is a terminal) or by tests.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int KEY_BUFFER_SIZE = 256;
inline constexpr char KEY_ESC = 27;

// The ring: head is the slot written last, tail the slot taken last; empty when they are equal.
// The keyboard thread only advances head, the program thread only tail; both hold the lock.
struct KeyRing {
    std::mutex lock;
    std::array<char, KEY_BUFFER_SIZE> buffer{};
    std::int32_t head = 0;
    std::int32_t tail = 0;
    void reset() {
        std::lock_guard<std::mutex> guard(lock);
        head = 0;
        tail = 0;
    }
    // The ring's state is where head and tail stand; the slots behind them are free.
    bool operator==(const KeyRing& other) const { return head == other.head && tail == other.tail; }
};

inline RunRecord<KeyRing> KEY_RING;

// Stores a key; false (and a beep) when the buffer is full.
bool key_push(char key);
// Takes the oldest key; false when none waits.
bool key_pop(char& key);
bool key_waiting();
void key_clear();

// Starts the keyboard thread when stdin is a terminal; true when it runs. A second call does not
// start a second thread.
bool start_keyboard();
// Stops and joins the keyboard thread (main, before the process ends); the terminal's input mode
// is restored by restore_terminal().
void stop_keyboard();
// The keyboard thread's loop: reads the terminal into the ring until stop_keyboard() or the end
// of the input, only while the run is not in the background of its terminal.
void keyboard_reader_loop();
// Scripted keys for tests: pushes each character.
void script_keys(std::string_view keys);
// True when a person can answer at the keyboard: the keyboard thread runs and the run is not in
// the background of its terminal (there the keys are the shell's).
bool keyboard_interactive();

// How long the reader waits after an Esc for the rest of an escape sequence.
inline constexpr int ESC_WAIT_MILLISECONDS = 50;

// Turns the bytes a terminal sends into keys. A lone Esc (nothing follows within the escape wait)
// is the Esc key. The escape sequences of arrow, function and editing keys (ESC [ ... final,
// ESC O x, the console's ESC [ [ x) and Alt chords (ESC x within the wait) are swallowed whole,
// so that none of them can pass for Esc.
class KeyDecoder {
public:
    // Feeds one byte; complete keys are appended to KEYS.
    void feed(unsigned char byte, std::string& keys);
    // The escape wait passed without a further byte.
    void quiet(std::string& keys);
    // True while an Esc or a sequence is unfinished: the reader then waits at most the escape wait.
    bool pending() const { return state_ != State::Ground; }

private:
    enum class State { Ground, Escape, Csi, CsiConsole, Ss3 };
    State state_ = State::Ground;
    int length_ = 0;   // bytes of the sequence so far, to give up on endless ones
};

// Pure form of the decoder: each burst holds bytes that arrive together; a quiet spell longer
// than the escape wait follows every burst. Returns the keys.
std::string decode_key_bursts(const std::vector<std::string>& bursts);

}  // namespace ruvo
