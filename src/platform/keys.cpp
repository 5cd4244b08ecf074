#include "platform/keys.hpp"

#include <atomic>
#include <cerrno>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/screen.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"

namespace ruvo {

namespace {

// The keyboard thread of the process. Not state of a run: the thread outlives every reset.
struct KeyboardReader {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> reading{false};   // the thread runs and its input has not ended
};

KeyboardReader KEYBOARD;

// How often an idle reader looks at its stop flag.
constexpr int IDLE_POLL_MILLISECONDS = 100;
// A sequence longer than this is not a key: the decoder gives up on it.
constexpr int MAX_SEQUENCE_LENGTH = 32;

int next_slot(int i) { return (i + 1) % KEY_BUFFER_SIZE; }

}  // namespace

bool key_push(char key) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(KEY_RING.lock);
        int head = next_slot(KEY_RING.head);
        if (head != KEY_RING.tail) {
            KEY_RING.head = head;
            KEY_RING.buffer[static_cast<std::size_t>(head)] = key;
            stored = true;
        }
    }
    if (!stored) SCREEN().beep();
    return stored;
}

bool key_pop(char& key) {
    std::lock_guard<std::mutex> guard(KEY_RING.lock);
    if (KEY_RING.head == KEY_RING.tail) return false;
    KEY_RING.tail = next_slot(KEY_RING.tail);
    key = KEY_RING.buffer[static_cast<std::size_t>(KEY_RING.tail)];
    return true;
}

bool key_waiting() {
    std::lock_guard<std::mutex> guard(KEY_RING.lock);
    return KEY_RING.head != KEY_RING.tail;
}

void key_clear() { KEY_RING.reset(); }

void script_keys(std::string_view keys) {
    for (char c : keys) key_push(c);
}

bool keyboard_interactive() { return KEYBOARD.reading.load() && !terminal_in_background(STDIN_FILENO); }

bool start_keyboard() {
    if (KEYBOARD.thread.joinable()) return KEYBOARD.reading.load();
    if (!::isatty(STDIN_FILENO)) return false;
    if (!terminal_enter_raw_input()) return false;
    KEYBOARD.stop.store(false);
    KEYBOARD.reading.store(true);
    // Ctrl-C and the other terminating signals are taken by the program thread alone.
    const TerminatingSignalsHeld held;
    KEYBOARD.thread = std::thread(keyboard_reader_loop);
    return true;
}

void stop_keyboard() {
    if (!KEYBOARD.thread.joinable()) return;
    KEYBOARD.stop.store(true);
    KEYBOARD.thread.join();
    KEYBOARD.reading.store(false);
}

void keyboard_reader_loop() {
    // A read of the terminal from the background fails (EIO) instead of stopping the run.
    sigset_t input_stop;
    sigemptyset(&input_stop);
    sigaddset(&input_stop, SIGTTIN);
    ::pthread_sigmask(SIG_BLOCK, &input_stop, nullptr);
    KeyDecoder decoder;
    std::string keys;
    char bytes[64];
    while (!KEYBOARD.stop.load()) {
        // The keys typed while the run is in the background are the shell's: the reader waits for
        // the foreground, looking at its stop flag as when idle.
        if (terminal_in_background(STDIN_FILENO)) {
            ::poll(nullptr, 0, IDLE_POLL_MILLISECONDS);
            continue;
        }
        struct pollfd input {STDIN_FILENO, POLLIN, 0};
        int wait = decoder.pending() ? ESC_WAIT_MILLISECONDS : IDLE_POLL_MILLISECONDS;
        int ready = ::poll(&input, 1, wait);
        keys.clear();
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            if (decoder.pending()) decoder.quiet(keys);
        } else {
            ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Put into the background between the look and the read.
            if (n < 0 && errno == EIO && terminal_in_background(STDIN_FILENO)) continue;
            if (n <= 0) break;   // the terminal went away: nobody can answer any more
            for (ssize_t i = 0; i < n; ++i) decoder.feed(static_cast<unsigned char>(bytes[i]), keys);
        }
        for (char c : keys) key_push(c);
    }
    // Waits for a key must not hang once no key can come.
    KEYBOARD.reading.store(false);
}

void KeyDecoder::feed(unsigned char byte, std::string& keys) {
    switch (state_) {
        case State::Ground:
            if (byte == static_cast<unsigned char>(KEY_ESC)) {
                state_ = State::Escape;
                length_ = 1;
            } else {
                keys += static_cast<char>(byte);
            }
            return;
        case State::Escape:
            ++length_;
            if (byte == '[') {
                state_ = State::Csi;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else if (byte == static_cast<unsigned char>(KEY_ESC)) {
                // ESC ESC: an Alt prefix (Alt+arrow sends ESC ESC [ A) or Esc pressed twice at
                // once; either way what follows decides, and a quiet spell gives one Esc.
                length_ = 1;
            } else {
                state_ = State::Ground;   // Alt chord: ESC and the key, swallowed
            }
            return;
        case State::Csi:
            ++length_;
            if (length_ == 3 && byte == '[') {
                state_ = State::CsiConsole;   // the Linux console's F1..F5: ESC [ [ A..E
            } else if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;       // final byte
            } else if (byte >= 0x20 && byte <= 0x3F) {
                if (length_ > MAX_SEQUENCE_LENGTH) state_ = State::Ground;
            } else {
                // Not part of a sequence: drop the broken sequence and read this byte afresh.
                state_ = State::Ground;
                feed(byte, keys);
            }
            return;
        case State::CsiConsole:
            state_ = State::Ground;
            return;
        case State::Ss3:
            ++length_;
            if (byte >= 0x30 && byte <= 0x3F && length_ <= MAX_SEQUENCE_LENGTH) return;   // modifier digits
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
            } else {
                state_ = State::Ground;
                feed(byte, keys);
            }
            return;
    }
}

void KeyDecoder::quiet(std::string& keys) {
    if (state_ == State::Escape) keys += KEY_ESC;
    // An unfinished sequence is no key at all.
    state_ = State::Ground;
    length_ = 0;
}

std::string decode_key_bursts(const std::vector<std::string>& bursts) {
    KeyDecoder decoder;
    std::string keys;
    for (const std::string& burst : bursts) {
        for (char c : burst) decoder.feed(static_cast<unsigned char>(c), keys);
        decoder.quiet(keys);
    }
    return keys;
}

}  // namespace ruvo
