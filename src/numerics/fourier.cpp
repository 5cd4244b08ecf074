/*
 * Runs the real Fourier transform of a float array in either direction and keeps a registry of
 * which arrays now hold frequency values ("FR") and which hold time values ("TI"). FOURIER looks
 * up the named variable and refuses a second transform in the direction it already took. It then
 * records the new status, checks that the array is long enough, and calls REAL_FORWARD or
 * REAL_INVERSE. SET_VARIABLE sets a status without transforming, and REMOVE_VARIABLE drops an
 * entry. Every failure comes back as a boxed message in the Status, and the optional trace goes to
 * FOURIER_TRACE.sink.
 */
#include "numerics/fourier.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "FFT/fft.hpp"

namespace ruvo {
namespace {

std::string_view used(std::string_view s) { return s.substr(0, static_cast<std::size_t>(used_length(s))); }

// The part of a name that the registry keeps: its first 50 characters, up to the last non-blank.
// A longer name is therefore found again under the part that was stored.
std::string_view stored_part(std::string_view name) {
    return used(name.substr(0, std::min<std::size_t>(name.size(), REGISTERED_NAME_LENGTH)));
}

// Index (0-based) of the first entry with this name, -1 when there is none.
int find_entry(std::string_view variable) {
    // The search compares stored forms, so a name longer than the stored limit, or one with
    // trailing blanks, still finds its entry.
    const std::string_view key = stored_part(variable);
    for (int i = 0; i < FOURIER_REGISTRY.count; ++i)
        if (FOURIER_REGISTRY.variable_name[static_cast<std::size_t>(i)].used() == key) return i;
    return -1;
}

Failure registry_full(std::string_view routine) {
    return boxed_failure({" ", "Module>>" + std::string(routine) + ":", "  The number of variables used by",
                          "  the module is higher than the maximum allowed", " ", "    WARN the Administrator.", " "});
}

void debug_line(const std::string& items) { FOURIER_TRACE.sink(items); }

bool tracing() { return FOURIER_TRACE.sink != nullptr; }

// The index of the new entry, -1 when the registry is full.
int add_entry(std::string_view variable, std::string_view status) {
    // When the registry is full nothing is changed, and the caller turns the -1 into the
    // registry-full box.
    if (FOURIER_REGISTRY.count >= MAX_REGISTERED_VARIABLES) return -1;
    const int i = FOURIER_REGISTRY.count++;
    FOURIER_REGISTRY.variable_name[static_cast<std::size_t>(i)] = stored_part(variable);
    FOURIER_REGISTRY.status[static_cast<std::size_t>(i)] = status;
    return i;
}

}  // namespace

Status FOURIER(float* x, int ndim, int n_arg, std::string_view type, std::string_view variable, std::string_view module) {
    const std::string_view kind = used(type);
    // The type is compared without its trailing blanks, so a blank-padded field matches too.
    const bool forward = kind == TIME_TO_FREQUENCY;
    if (!forward && kind != FREQUENCY_TO_TIME) {
        return boxed_failure({" ", "Module>>FOURIER:", "  Mistake during programming:",
                              "    Type used    : " + std::string(kind), "    Correct types: TIME-TO-FREQUENCY", " ",
                              "                   and", " ", "                   FREQUENCY-TO-TIME", " ",
                              "    WARN the Administrator.", " "});
    }
    if (tracing()) {
        debug_line("");
        debug_line(" >>FOURIER<< in module " + std::string(used(module)));
        debug_line("   type  =" + std::string(kind));
        debug_line("   array =" + std::string(used(variable)));
    }

    // A variable seen for the first time takes the target status without any direction check.
    const std::string_view target = forward ? "FR" : "TI";
    int entry = find_entry(variable);
    if (entry < 0) {
        entry = add_entry(variable, target);
        if (entry < 0) return registry_full("FOURIER");
    } else {
        FixedText<2>& status = FOURIER_REGISTRY.status[static_cast<std::size_t>(entry)];
        // Repeating the direction the variable already holds is a programming fault. The stored
        // status is left as it was, and no transform runs.
        if ((status == "TI" && !forward) || (status == "FR" && forward)) {
            return boxed_failure({" ", "Module>>FOURIER:", "  Mistake during programming:", " ",
                                  "   *Call from module " + std::string(used(module)),
                                  "    Variable= " + FOURIER_REGISTRY.variable_name[static_cast<std::size_t>(entry)].str(),
                                  "    Status  = " + std::string(status.view()), " ",
                                  "  The program asks again for this status.", " ", "    WARN the Administrator.",
                                  " "});
        }
        status = target;
    }
    if (tracing()) {
        debug_line("   status=" + std::string(FOURIER_REGISTRY.status[static_cast<std::size_t>(entry)].view()));
        debug_line(" <<FOURIER>>");
        debug_line("");
    }

    // The transform works on |N| complex values, as the package does; an array too short for
    // them is a fault of the calling program and must not be written past its end.
    const long long n_abs = std::llabs(static_cast<long long>(n_arg));
    // The array needs 2|N| floats for the |N| complex values plus one more pair. For example, N =
    // 512 or N = -512 needs 1026 floats. A negative N counts by its magnitude.
    const long long needed = 2 * n_abs + 2;
    if (n_abs > 0 && ndim < needed) {
        return boxed_failure({" ", "Module>>FOURIER:", "  Mistake during programming:", " ",
                              "   *Call from module " + std::string(used(module)),
                              "    Variable= " + std::string(stored_part(variable)),
                              "    Array size = " + std::to_string(ndim) + ", needed = " + std::to_string(needed), " ",
                              "    WARN the Administrator.", " "});
    }
    const int n = static_cast<int>(n_abs);  // fits: 2n+2 <= ndim
    if (forward) {
        if (n > 0) {
            // The extra pair past the n complex values is cleared before the forward transform.
            x[2 * n] = 0.0f;
            x[2 * n + 1] = 0.0f;
        }
        // The forward result is scaled by 1/n, for example 0.25 for n = 4, while the inverse uses
        // 0.5.
        if (const Status done = REAL_FORWARD(x, n, 1.0f / static_cast<float>(n)); !done.ok()) return done;
        // Everything past the 2n + 2 used floats up to ndim is zeroed. The std::max keeps a
        // negative ndim from producing a reversed range.
        std::fill(x + std::min<long long>(needed, ndim), x + std::max(ndim, 0), 0.0f);
    } else {
        if (const Status done = REAL_INVERSE(x, n, 0.5f); !done.ok()) return done;
        // After the inverse, only 2n floats are kept, so the extra pair and the rest of the array
        // are zeroed.
        std::fill(x + std::min<long long>(2LL * n, ndim), x + std::max(ndim, 0), 0.0f);
    }
    return {};
}

Status SET_VARIABLE(std::string_view variable, std::string_view status, std::string_view module) {
    // Only the first two characters of the status are stored.
    const std::string_view code = status.substr(0, std::min<std::size_t>(status.size(), 2));
    const int entry = find_entry(variable);
    // An existing entry is overwritten with any code and no direction check, which lets a caller
    // mark an array that it filled or transformed by other means.
    if (entry >= 0) {
        FixedText<2>& current = FOURIER_REGISTRY.status[static_cast<std::size_t>(entry)];
        if (tracing()) {
            debug_line("");
            debug_line("RESET VARIABLE");
            debug_line("^^^^^^^^^^^^^^");
            debug_line("  Module    =" + std::string(used(module)));
            debug_line("  Variable  =" + std::string(used(variable)));
            debug_line("  Status old=" + std::string(current.view()));
            debug_line("         new=" + FixedText<2>(code).str());
            debug_line("");
        }
        current = code;
        return {};
    }
    const int added = add_entry(variable, code);
    if (added < 0) return registry_full("SET_VARIABLE");
    if (tracing()) {
        debug_line("");
        debug_line("SET VARIABLE");
        debug_line("^^^^^^^^^^^^");
        debug_line("  Module  =" + std::string(used(module)));
        debug_line("  Variable=" + std::string(used(variable)));
        debug_line("  Status  =" + std::string(FOURIER_REGISTRY.status[static_cast<std::size_t>(added)].view()));
        debug_line("");
    }
    return {};
}

void REMOVE_VARIABLE(std::string_view variable) {
    const int entry = find_entry(variable);
    if (entry < 0) return;
    FourierRegistry& reg = FOURIER_REGISTRY;
    // The later entries move down one place, so entries 0 .. count-1 stay contiguous and in their
    // order. A name that is not in the registry is ignored.
    for (int i = entry; i + 1 < reg.count; ++i) {
        reg.variable_name[static_cast<std::size_t>(i)] = reg.variable_name[static_cast<std::size_t>(i + 1)];
        reg.status[static_cast<std::size_t>(i)] = reg.status[static_cast<std::size_t>(i + 1)];
    }
    reg.count -= 1;
    // The freed last slot is cleared so that no stale name remains beyond count.
    reg.variable_name[static_cast<std::size_t>(reg.count)].clear();
    reg.status[static_cast<std::size_t>(reg.count)].clear();
}

}  // namespace ruvo
