// libFuzzer target over veskar-import's readers: any bytes as nav.dat and as apt.dat,
// then the stations assembled from them and the script of the whole world written.
// Every line must be read or reported, never read out of bounds.
#include "import/apt_reader.h"
#include "import/nav_reader.h"
#include "import/region.h"
#include "import/script_writer.h"
#include "import/stations.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    NavReader nav;
    nav.problems.file_name = "nav.dat";
    read_nav_text(text, nav);
    AptReader apt;
    apt.problems.file_name = "apt.dat";
    read_apt_text(text, apt);
    const Stations stations = assemble_stations(nav.data);
    RegionRequest request;
    request.has_box = true;
    request.box = RegionBox{-90 * centiseconds_per_degree, 90 * centiseconds_per_degree,
                            -180 * centiseconds_per_degree, 180 * centiseconds_per_degree};
    const Region region = select_region(request, apt.data, stations);
    (void)section_overflow(region);
    (void)write_script(region, ScriptOrigin{"veskar-import --box -90 -180 90 180",
                                            nav.data.version_line, apt.data.version_line, "AREA"});
    return 0;
}
