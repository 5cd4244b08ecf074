#include "Ruvogen/utilities.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/file_names.hpp"
#include "platform/units.hpp"

namespace ruvo {

std::int32_t CHARL(std::string_view string) {
    return used_length(string.substr(0, std::min<std::size_t>(string.size(), CHARL_SCAN_LENGTH)));
}

void CASEF(TextSpan string) {
    const int n = CHARL(string.view());
    for (int i = 1; i <= n; ++i) {
        char& c = string.at(i);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

void SHOVE(TextSpan string, std::int32_t first, std::int32_t& last, std::int32_t option) {
    // Keep the range inside the text whatever the caller passes.
    const std::int32_t capacity = static_cast<std::int32_t>(string.capacity());
    first = std::max<std::int32_t>(first, 1);
    if (last > capacity) last = capacity;

    auto first_nonblank = [&](std::int32_t lo, std::int32_t hi) {
        for (std::int32_t i = lo; i <= hi; ++i)
            if (string.at(i) != ' ') return i;
        return std::int32_t{0};
    };
    auto last_nonblank = [&](std::int32_t lo, std::int32_t hi) {
        for (std::int32_t i = hi; i >= lo; --i)
            if (string.at(i) != ' ') return i;
        return std::int32_t{0};
    };

    if (last < first || first_nonblank(first, last) == 0) {
        last = 0;
        return;
    }

    if (option & SHOVE_LEADING) {
        const std::int32_t p = first_nonblank(first, last);
        if (p > first) {
            const std::int32_t shift = p - first;
            for (std::int32_t i = p; i <= last; ++i) string.at(i - shift) = string.at(i);
            for (std::int32_t i = last - shift + 1; i <= last; ++i) string.at(i) = ' ';
            last -= shift;
        }
    }
    if ((option & SHOVE_INNER) && last > 0) {
        const std::int32_t a = first_nonblank(first, last);
        const std::int32_t b = last_nonblank(first, last);
        std::int32_t to = a;
        for (std::int32_t i = a; i <= b; ++i)
            if (string.at(i) != ' ') string.at(to++) = string.at(i);
        // The blanks behind the last non-blank move along; the removed ones free the end.
        const std::int32_t removed = (b - a + 1) - (to - a);
        for (std::int32_t i = to; i <= b; ++i) string.at(i) = ' ';
        last -= removed;
    }
    if ((option & SHOVE_TRAILING) && last != 0) last = last_nonblank(first, last);
}

std::int32_t FREEFILE(std::int32_t start) { return UNITS().free_unit(start); }

bool LUCONN(std::string_view name, std::int32_t& lu) {
    const int n = CHARL(name);
    if (n == 0) return false;
    const int unit = UNITS().unit_of(name.substr(0, static_cast<std::size_t>(n)));
    if (unit <= 0) return false;
    lu = unit;
    return true;
}

std::int32_t FIFRST(std::string_view name, std::int32_t /*attribute*/, TextSpan dta) {
    const std::size_t n = static_cast<std::size_t>(used_length(name));
    if (n == 0) return -2;
    const ResolvedName found = resolve_existing(name.substr(0, n));
    if (found.result != Resolve::Found) return -2;
    struct stat st;
    if (::stat(found.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -2;

    // The directory-search record: reserved bytes, the size at offset 26 (capped at 4 bytes),
    // the file's own name (12 characters at most, NUL-ended) at offset 30.
    char record[DTA_LENGTH] = {};
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint32_t size32 = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    for (int k = 0; k < 4; ++k) record[26 + k] = static_cast<char>((size32 >> (8 * k)) & 0xFFu);
    const std::string path = found.path;
    const std::size_t slash = path.rfind('/');
    const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
    for (std::size_t k = 0; k < own.size() && k < 12; ++k) record[30 + k] = own[k];
    const std::size_t fit = std::min<std::size_t>(dta.capacity(), DTA_LENGTH);
    for (std::size_t k = 0; k < fit; ++k) dta.data()[k] = record[k];
    return 0;
}

std::int32_t OPEN_EXISTING(std::string_view name, std::int32_t lu) {
    // The whole name counts, however long.
    const std::string used(name.substr(0, static_cast<std::size_t>(used_length(name))));
    if (used.empty()) return ENOENT;
    const ResolvedName found = resolve_existing(used);
    if (found.result == Resolve::Missing) return ENOENT;
    if (found.result == Resolve::Ambiguous) return UNIT_ERROR_AMBIGUOUS;
    struct stat st;
    if (::stat(found.path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // A device or a pipe is no file to look for: reading it may never end, or wait for ever.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return UNIT_ERROR_PIPE;
    if (!S_ISREG(st.st_mode)) return UNIT_ERROR_NOT_A_FILE;
    if (lu <= 0) return 0;
    // The file is opened to be read: it becomes one of the run's input files, which no other
    // unit may then write into.
    OpenSpec how;
    how.name = used;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    return UNITS().open(lu, how);
}

bool EXISTF(std::string_view name, std::int32_t lu) { return OPEN_EXISTING(name, lu) == 0; }

bool NAME_TAKEN(std::string_view name) {
    const std::size_t n = static_cast<std::size_t>(used_length(name));
    return n > 0 && resolve_existing(name.substr(0, n)).result != Resolve::Missing;
}

std::string CREATE_FAILURE_REASON(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case UNIT_ERROR_READ_ONLY: return "The file, or the folder it is to stand in, may not be written.";
        case EROFS: return "The file system may not be written.";
        default: return OPEN_FAILURE_REASON(error);
    }
}

namespace {

// What NAME (its used length) leads to now (NOTHING when it is missing or fits several files).
FileKindAnswer kind_named(std::string_view name) {
    const ResolvedName found = resolve_existing(name.substr(0, static_cast<std::size_t>(used_length(name))));
    return found.result == Resolve::Found ? kind_of_name(found.path) : FileKindAnswer{};
}

// A device in words with its number: "character device 1:5".
std::string device_text(const FileKindAnswer& kind) {
    return std::string(kind.kind == FileKind::BLOCK_DEVICE ? "block" : "character") + " device " +
           device_number_text(kind.device);
}

}  // namespace

std::string CREATE_FAILURE_REASON(int error, std::string_view name) {
    const HolderOfName h = holder_of_name(name);
    if (h.holder == NameHolder::LINK_TO_NOTHING) return "Its name is a link to " + h.link + ", which does not exist.";
    // A device that takes no text is named by its number, as the name leads to it now.
    if (error == UNIT_ERROR_DEVICE)
        if (const FileKindAnswer kind = kind_named(name); kind.kind == FileKind::CHARACTER_DEVICE)
            return "The name is that of " + device_text(kind) + ", not of a file, a terminal or a printer.";
    return CREATE_FAILURE_REASON(error);
}

std::string OPEN_FAILURE_REASON(int error, std::string_view name) {
    // A device that is no file to read is named by its kind and number, as the name leads to it now.
    if (error == UNIT_ERROR_NOT_A_FILE)
        if (const FileKindAnswer kind = kind_named(name); is_device_kind(kind.kind))
            return "The name is that of a device or a pipe, not of a file (" + device_text(kind) + ").";
    return OPEN_FAILURE_REASON(error);
}

std::string OPEN_FAILURE_REASON(int error) {
    switch (error) {
        case UNIT_ERROR_AMBIGUOUS: return "More than one file has this name when case is ignored.";
        case EISDIR: return "The name is that of a directory.";
        case UNIT_ERROR_NOT_A_FILE: return "The name is that of a device or a pipe, not of a file.";
        case UNIT_ERROR_PIPE: return "The name is that of a pipe or a socket, not of a file.";
        case UNIT_ERROR_BLOCK_DEVICE: return "The name is that of a block device (a disk), not of a file.";
        case UNIT_ERROR_MULTIPLEXER:
            return "The name is that of the pseudo-terminal multiplexer (5:2), not of a file.";
        case UNIT_ERROR_DEVICE:
            return "The name is that of a character device, not of a file, a terminal or a printer.";
        case EACCES:
        case EPERM: return "The file may not be read.";
        default: break;
    }
    std::string text = unit_error_text(error);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

}  // namespace ruvo
