#include "image/section_store.h"

#include "driver/diagnostics.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

SectionBuffer section_table[section_count];

namespace {

// A section starts in a small buffer of its own. One that outgrows small_capacity
// moves, once, to a slot as large as a section may grow, in one block allocated for
// all of them then: the records are not copied again, and the memory of a slot that
// stays unused is never touched, so it costs nothing.
constexpr int small_capacity = 4096;
constexpr std::size_t slot_size = 32768;
static_assert(section_limit <= static_cast<int>(slot_size));
constexpr std::size_t page_size = 4096;

std::uint8_t* slots; // allocated when the first section moves to its slot

// A slot's memory is touched for the first time either as its section moves there,
// or ahead of that by section_store_touch_ahead on another thread; the state says
// which, so that the two never write to one slot.
enum SlotState : unsigned char { untouched, being_touched, touched, in_use };
std::atomic<unsigned char> slot_state[section_count];

std::uint8_t* slot_of(int section) {
    return slots + slot_size * static_cast<std::size_t>(section);
}

std::uint8_t* claim_slot(int section) {
    if (slots == nullptr)
        slots = static_cast<std::uint8_t*>(std::malloc(slot_size * section_count));
    if (slots == nullptr) fatal_error("Realloc failure");
    unsigned char state = untouched;
    if (!slot_state[section].compare_exchange_strong(state, in_use)) {
        while (slot_state[section].load() == being_touched) {
        }
    }
    return slot_of(section);
}

void move_to_slot(SectionBuffer& buffer, int section) {
    std::uint8_t* slot = claim_slot(section);
    std::memcpy(slot, buffer.data, buffer.length);
    std::free(buffer.data);
    buffer.data = slot;
}

bool in_slot(const SectionBuffer& buffer) {
    return buffer.capacity > small_capacity;
}

} // namespace

void section_reserve(int section, int count) {
    SectionBuffer& buffer = section_table[section];
    while (buffer.length + count > buffer.capacity) {
        const int capacity = buffer.capacity + section_step;
        if (capacity > section_limit) fatal_error("Section too long");
        if (capacity > small_capacity) {
            if (!in_slot(buffer)) move_to_slot(buffer, section);
        } else {
            void* grown = std::realloc(buffer.data, static_cast<std::size_t>(capacity));
            if (grown == nullptr) fatal_error("Realloc failure");
            buffer.data = static_cast<std::uint8_t*>(grown);
        }
        buffer.capacity = static_cast<std::uint16_t>(capacity);
    }
}

void section_append(int section, const std::uint8_t* bytes, int count) {
    SectionBuffer& buffer = section_table[section];
    if (buffer.data == nullptr) {
        buffer.data = static_cast<std::uint8_t*>(std::malloc(section_step));
        if (buffer.data == nullptr) fatal_error("Malloc failure");
        buffer.capacity = section_step;
    }
    section_reserve(section, count);
    std::memcpy(buffer.data + buffer.length, bytes, static_cast<std::size_t>(count));
    buffer.length = static_cast<std::uint16_t>(buffer.length + count);
}

bool section_store_grows_large() {
    return slots != nullptr;
}

void section_store_touch_ahead(const std::atomic<bool>& stop) {
    if (slots == nullptr) return;
    for (int section = 0; section < section_count && !stop.load(); ++section) {
        unsigned char state = untouched;
        if (!slot_state[section].compare_exchange_strong(state, being_touched)) continue;
        std::uint8_t* slot = slot_of(section);
        for (std::size_t at = 0; at < slot_size; at += page_size)
            slot[at] = 0;
        slot_state[section].store(touched);
    }
}

void section_store_reset() {
    for (SectionBuffer& buffer : section_table) {
        if (!in_slot(buffer)) std::free(buffer.data);
        buffer = SectionBuffer{nullptr, 0, 0};
    }
    for (std::atomic<unsigned char>& state : slot_state)
        state.store(untouched);
    std::free(slots);
    slots = nullptr;
}
