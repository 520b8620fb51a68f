#include "driver/compiler.h"

int main(int argc, char** argv) {
    return run_compiler(argc, argv);
}
