#pragma once
// The records of a run. Every record of the program's state is declared where its subsystem
// declares it, as
//
//     inline RunRecord<SpectrumData> SPECTRUM_DATA;
//
// The wrapper is the record itself (it derives from the record type, so fields, reset() and
// copies work as on the plain type) and registers the record when the program starts, so that
// reset_run_state() brings every record of the program back to its start without a list that
// has to know every subsystem, and a new record cannot be left out.
//
// A record that the computation of a segment changes as it goes has a copy per thread
// (platform/worker_thread.hpp): see this_thread_copy below.
//
// A record type has reset(), as a rule { *this = T{}; }, and ==, as a rule defaulted, with which
// at_start() tells that a record is back at its start.
#include <concepts>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ruvo {

// One registered record, as reset_run_state() and the checks of the records see it.
class RunRecordEntry {
public:
    RunRecordEntry(const RunRecordEntry&) = delete;
    RunRecordEntry& operator=(const RunRecordEntry&) = delete;

    // Back to the record's start values.
    virtual void reset() = 0;
    // The record equals a freshly made one.
    virtual bool at_start() const = 0;
    // The record type.
    virtual const std::type_info& type() const = 0;
    // Overwrites every byte of the record with BYTE, so that a check can tell that reset() brings
    // each field back; false (and nothing changed) for a record that is not trivially copyable.
    virtual bool scramble(unsigned char byte) = 0;

protected:
    RunRecordEntry();
    ~RunRecordEntry();

private:
    friend std::vector<RunRecordEntry*> run_records();
    friend void reset_run_state();
    RunRecordEntry* next_ = nullptr;
};

template <class T>
concept RunRecordType = std::default_initializable<T> && std::equality_comparable<T> && requires(T& t) {
    { t.reset() };
};

template <class T>
    requires RunRecordType<T>
class RunRecord : public T {
public:
    RunRecord() = default;
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;
    RunRecord& operator=(const T& value) {
        T::operator=(value);
        return *this;
    }

private:
    class Entry final : public RunRecordEntry {
    public:
        explicit Entry(T& record) : record_(record) {}
        void reset() override { record_.reset(); }
        bool at_start() const override { return record_ == T{}; }
        const std::type_info& type() const override { return typeid(T); }
        bool scramble(unsigned char byte) override {
            if constexpr (std::is_trivially_copyable_v<T> && std::is_copy_assignable_v<T>) {
                T scrambled;
                std::memset(static_cast<void*>(&scrambled), byte, sizeof(T));
                record_ = scrambled;
                return true;
            } else {
                return false;
            }
        }

    private:
        T& record_;
    };
    // Named so that it cannot hide a field of the record.
    Entry run_record_entry_{*this};
};

// A record with a copy per thread. The program thread's copy is a record like any other; a thread
// of the segment pool works on a copy that the pool owns and hands to the thread (worker_copy)
// before the thread touches the record. The record's name is a thread_local reference, bound to
// the thread's copy at its first use on the thread:
//
//     inline RunRecord<GenerationState> PROGRAM_GENERATION_STATE;
//     inline thread_local GenerationState& GENERATION_STATE = this_thread_copy(PROGRAM_GENERATION_STATE);
//
// A reference has no destructor, so a thread that ends has none to call: the C library, which
// must allocate to register a thread's destructors, could not do that without memory.
template <class T>
inline thread_local T* worker_copy = nullptr;

template <class T>
T& this_thread_copy(RunRecord<T>& program_copy) {
    T* const own = worker_copy<T>;
    return own != nullptr ? *own : program_copy;
}

// Every registered record, in the order of registration.
std::vector<RunRecordEntry*> run_records();

// Resets every record of a run to its start values and closes every unit, so that tests can run
// many runs in one process.
void reset_run_state();

}  // namespace ruvo
