#include "dump/dump_output.h"

std::string svg_map(const BglImage&) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"/>\n";
}
