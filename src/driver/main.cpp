/*
 * Prepares the console and process, then returns run_compiler's status for one new run.
 */
#include "base/console_window.h"
#include "driver/compiler.h"

int main(int argc, char** argv) {
    prepare_console();
    prepare_process();
    CompileRun run;
    return run_compiler(run, argc, argv);
}
