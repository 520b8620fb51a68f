#include "image/section_store.h"

#include "base/diagnostics.h"

#include <cstdlib>

SectionStore::~SectionStore() {
    for (SectionBuffer& buffer : table)
        std::free(buffer.data);
}

void section_start(SectionStore& store, Diagnostics& diagnostics, int section) {
    SectionBuffer& buffer = store.table[section];
    buffer.data = static_cast<std::uint8_t*>(std::malloc(section_step));
    if (buffer.data == nullptr) fatal_error(diagnostics, "Malloc failure");
    buffer.capacity = section_step;
}

// One step of 1024 bytes at a time, the limit tested before each reallocation.
void section_reserve(SectionStore& store, Diagnostics& diagnostics, int section, int count) {
    SectionBuffer& buffer = store.table[section];
    while (buffer.length + count > buffer.capacity) {
        const int capacity = buffer.capacity + section_step;
        if (capacity > section_limit) fatal_error(diagnostics, "Section too long");
        void* grown = std::realloc(buffer.data, static_cast<std::size_t>(capacity));
        if (grown == nullptr) fatal_error(diagnostics, "Realloc failure");
        buffer.data = static_cast<std::uint8_t*>(grown);
        buffer.capacity = static_cast<std::uint16_t>(capacity);
    }
}
