#include "image/section_store.h"

#include "driver/diagnostics.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

SectionBuffer section_table[section_count];

namespace {

// Every section has a slot of its own, as large as a section may grow, in one block
// that is allocated at the first append and never moved: the records are copied once,
// and the memory that no section uses is never touched, so it costs nothing.
constexpr std::size_t slot_size = 32768;
static_assert(section_limit <= static_cast<int>(slot_size));
constexpr std::size_t page_size = 4096;

std::uint8_t* slots;

// A slot's memory is touched for the first time either here, as the section comes into
// use, or ahead of that by section_store_touch_ahead on another thread; the state says
// which, so that the two never write to one slot.
enum SlotState : unsigned char { untouched, being_touched, touched, in_use };
std::atomic<unsigned char> slot_state[section_count];

std::uint8_t* slot_of(int section) {
    return slots + slot_size * static_cast<std::size_t>(section);
}

bool allocate_slots() {
    if (slots == nullptr)
        slots = static_cast<std::uint8_t*>(std::malloc(slot_size * section_count));
    return slots != nullptr;
}

std::uint8_t* claim_slot(int section) {
    if (!allocate_slots()) fatal_error("Malloc failure");
    unsigned char state = untouched;
    if (!slot_state[section].compare_exchange_strong(state, in_use)) {
        while (slot_state[section].load() == being_touched) {
        }
    }
    return slot_of(section);
}

} // namespace

void section_reserve(int section, int count) {
    SectionBuffer& buffer = section_table[section];
    while (buffer.length + count > buffer.capacity) {
        const int capacity = buffer.capacity + section_step;
        if (capacity > section_limit) fatal_error("Section too long");
        buffer.capacity = static_cast<std::uint16_t>(capacity);
    }
}

void section_append(int section, const std::uint8_t* bytes, int count) {
    SectionBuffer& buffer = section_table[section];
    if (buffer.data == nullptr) {
        buffer.data = claim_slot(section);
        buffer.capacity = section_step;
    }
    section_reserve(section, count);
    std::memcpy(buffer.data + buffer.length, bytes, static_cast<std::size_t>(count));
    buffer.length = static_cast<std::uint16_t>(buffer.length + count);
}

bool section_store_allocate() {
    return allocate_slots();
}

void section_store_touch_ahead(const std::atomic<bool>& stop) {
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
    for (SectionBuffer& buffer : section_table)
        buffer = SectionBuffer{nullptr, 0, 0};
    for (std::atomic<unsigned char>& state : slot_state)
        state.store(untouched);
    std::free(slots);
    slots = nullptr;
}
