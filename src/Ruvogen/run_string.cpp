#include "Ruvogen/run_string.hpp"

#include <algorithm>
#include <string>

#include "Ruvogen/utilities.hpp"
#include "platform/program_arguments.hpp"

namespace ruvo {
namespace {

// The first 30 characters of TEXT, upper-cased.
std::string key_form(std::string_view text) {
    std::string k(text.substr(0, std::min<std::size_t>(text.size(), RUN_KEY_LENGTH)));
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

}  // namespace

std::int32_t PARCNT() { return static_cast<std::int32_t>(program_arguments().size()); }

std::int16_t RUNPAR(std::int16_t n, TextSpan arg) {
    const auto& args = program_arguments();
    if (n < 0 || static_cast<std::size_t>(n) >= args.size()) {
        arg.clear();
        return 0;
    }
    arg.assign(args[static_cast<std::size_t>(n)]);
    return static_cast<std::int16_t>(arg.length());
}

void RUNSTR() {
    RUN_STRING_DATA.argument_count = 0;
    std::int32_t n = PARCNT();
    if (n > 1) {
        n = std::min(n, MAX_RUN_ARGUMENTS + 1);
        RUN_STRING_DATA.argument_count = static_cast<std::int16_t>(n - 1);
    }
    for (int i = 1; i <= RUN_STRING_DATA.argument_count; ++i)
        RUN_STRING_DATA.argument_length[static_cast<std::size_t>(i - 1)] =
            RUNPAR(static_cast<std::int16_t>(i), RUN_STRING_DATA.argument[static_cast<std::size_t>(i - 1)]);
}

bool RUN_KEY_MATCHES(std::string_view argument, std::string_view key, std::int32_t n) {
    const std::size_t eq = argument.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;   // no '=' at position 2 or later
    const std::string_view used_key = key.substr(0, static_cast<std::size_t>(used_length(key)));
    if (used_key.empty()) return false;
    const int m = n == 0 ? 2 : n;
    const std::string k = key_form(used_key);
    const std::string name = key_form(argument.substr(0, eq));
    const bool whole = same_text(name, k);
    const bool abbreviated = m > 0 && static_cast<int>(eq) == m &&
                             same_text(name, std::string_view(k).substr(0, std::min<std::size_t>(k.size(), static_cast<std::size_t>(m))));
    return whole || abbreviated;
}

std::int32_t RUN_ARGUMENT_OF(std::string_view key, std::int32_t n) {
    const int count = RUN_STRING_DATA.argument_count;
    if (used_length(key) == 0) return n >= 1 && n <= count ? n : 0;
    for (int i = 1; i <= count; ++i)
        if (RUN_KEY_MATCHES(RUN_STRING_DATA.argument[static_cast<std::size_t>(i - 1)].used(), key, n)) return i;
    return 0;
}

bool RUNPRM(std::string_view key, std::int32_t n, TextSpan value, std::int32_t& nvalue) {
    value.clear();
    nvalue = 0;
    const std::int32_t i = RUN_ARGUMENT_OF(key, n);
    if (i == 0) return false;
    // The value of an argument: the text after its first '=' (or the whole argument without one).
    const std::string_view used = RUN_STRING_DATA.argument[static_cast<std::size_t>(i - 1)].used();
    const std::size_t eq = used.find('=');
    if (eq == std::string_view::npos) {
        value.assign(used);
        nvalue = static_cast<std::int32_t>(used.size());
    } else if (eq + 1 < used.size()) {
        value.assign(used.substr(eq + 1));
        nvalue = static_cast<std::int32_t>(used.size() - (eq + 1));
    }
    return true;
}

void PARCHR(std::string_view key, std::int32_t n, TextSpan value, std::int32_t& nvalue) {
    FixedText<RUN_VALUE_LENGTH> found_value;
    std::int32_t found_length = 0;
    if (!RUNPRM(key, n, found_value, found_length)) return;
    value.assign(found_value.view());
    nvalue = found_length;
}

}  // namespace ruvo
