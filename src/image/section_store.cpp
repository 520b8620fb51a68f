#include "image/section_store.h"

#include "base/diagnostics.h"

#include <cstdlib>

SectionBuffer section_table[section_count];

void section_start(int section) {
    SectionBuffer& buffer = section_table[section];
    buffer.data = static_cast<std::uint8_t*>(std::malloc(section_step));
    if (buffer.data == nullptr) fatal_error("Malloc failure");
    buffer.capacity = section_step;
}

// One step of 1024 bytes at a time, the limit tested before each reallocation.
void section_reserve(int section, int count) {
    SectionBuffer& buffer = section_table[section];
    while (buffer.length + count > buffer.capacity) {
        const int capacity = buffer.capacity + section_step;
        if (capacity > section_limit) fatal_error("Section too long");
        void* grown = std::realloc(buffer.data, static_cast<std::size_t>(capacity));
        if (grown == nullptr) fatal_error("Realloc failure");
        buffer.data = static_cast<std::uint8_t*>(grown);
        buffer.capacity = static_cast<std::uint16_t>(capacity);
    }
}

void section_store_reset() {
    for (SectionBuffer& buffer : section_table) {
        std::free(buffer.data);
        buffer = SectionBuffer{nullptr, 0, 0};
    }
}
