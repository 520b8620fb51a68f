#include "image/section_store.h"

#include "driver/diagnostics.h"

#include <cstdlib>
#include <cstring>

SectionBuffer section_table[section_count];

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

void section_store_reset() {
    for (SectionBuffer& buffer : section_table) {
        std::free(buffer.data);
        buffer = SectionBuffer{nullptr, 0, 0};
    }
}
