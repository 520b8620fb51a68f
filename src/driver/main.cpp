#include "driver/compiler.h"

int main(int argc, char** argv) {
    prepare_process();
    return run_compiler(argc, argv);
}
