// libFuzzer target over veskar-dump: any bytes as a BGL file, through the reader and
// every view. Nothing may read out of bounds, whatever the offsets in the file say.
#include "dump/bgl_model.h"
#include "dump/dump_output.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const BglImage image = read_bgl(std::vector<std::uint8_t>(data, data + size));
    int unreproducible = 0;
    (void)listing_text(image);
    (void)json_text(image);
    (void)script_text(image, &unreproducible);
    (void)svg_map(image);
    return 0;
}
