/*
 * Turns the command line into an Options value and settles two questions from it: whether the run
 * may wait, and which kinds of warning it reports. parse_options walks the arguments once, handing
 * each to read_option or take_path; a bad option comes back as text in options.error.
 * wanted_warnings needs the finished result, because a later -W<name> or -Wno-<name> changes what
 * an earlier --check selects.
 */
#include "driver/options.h"

#include "base/platform.h"

#include <cstring>

const char usage_text[] = "Usage: VESKAR [options] <input> <output>\n"
                          "       VESKAR --check [options] <input>\n";

const char help_text[] =
    "Compiles a scenery script into a BGL scenery file.\n"
    "\n"
    "Options:\n"
    "  -h, --help      print this help and exit\n"
    "      --version   print the version and the build date and exit\n"
    "  -q, --quiet     print no banner, trace lines, summary or DONE; errors still appear\n"
    "                  (without prompt or pause)\n"
    "      --no-pause  never wait for Enter after an error, and print no prompt\n"
    "  -W, --warnings  also report likely mistakes, on standard error\n"
    "  -W<name>        report the warnings of one kind (the names are below)\n"
    "  -Wno-<name>     do not report the warnings of one kind\n"
    "  -Werror         count warnings as errors for the exit status\n"
    "      --check     check the script only: report every error and warning (or the\n"
    "                  kinds named with -W<name>), write no file, never wait; exit 1\n"
    "                  when an error (with -Werror, a warning) was found\n"
    "      --strict    report every warning too, and exit 1 and leave no output file\n"
    "                  when an error (with -Werror, a warning) was reported\n"
    "  --              end of the options\n"
    "\n"
    "Options may come before or after the paths. With -W, --check or --strict every\n"
    "error and warning is also written to standard error as file:line:column: message.\n"
    "\n"
    "Warnings: unread, range, truncated, frequency, encoding, unused, bounds, approach, radio, "
    "runway.\n"
    "\n"
    "Exit status: 0 done; 1 a fatal error, or with --check or --strict an error (with\n"
    "-Werror also a warning; warnings alone give 0); 253 the output can't be opened;\n"
    "254 the script can't be opened; 255 a usage error.\n";

namespace {

bool is(const char* argument, const char* name) {
    return std::strcmp(argument, name) == 0;
}

// -W<name> and -Wno-<name>; false when the name is not a kind of warning.
bool read_warning_option(const char* name, Options& options) {
    // For -Wno-range the name is "no-range", and the kind is looked up as "range".
    const bool off = std::strncmp(name, "no-", 3) == 0;
    const int kind = warning_kind_named(off ? name + 3 : name);
    // Leaving here keeps a negative kind from being used as an index below.
    if (kind < 0) return false;
    (off ? options.named_off : options.named_on)[kind] = true;
    return true;
}

// One option; false when it is not one of ours.
bool read_option(const char* argument, Options& options) {
    // The exact spellings come before the "-W" prefix test at the end, which would otherwise look
    // up "-Werror" as a kind called "error".
    if (is(argument, "-h") || is(argument, "--help"))
        options.help = true;
    else if (is(argument, "--version"))
        options.version = true;
    else if (is(argument, "-q") || is(argument, "--quiet"))
        options.quiet = true;
    else if (is(argument, "--no-pause"))
        options.no_pause = true;
    else if (is(argument, "-W") || is(argument, "--warnings") || is(argument, "-Wall"))
        options.all_warnings = true;
    else if (is(argument, "-Werror"))
        options.warnings_as_errors = true;
    else if (is(argument, "--check"))
        options.check = true;
    else if (is(argument, "--strict"))
        options.strict = true;
    else if (std::strncmp(argument, "-W", 2) == 0)
        return read_warning_option(argument + 2, options);
    else
        return false;
    return true;
}

// "unread, range, ... and unused", from the names the diagnostics know.
std::string warning_names_listed() {
    std::string names = warning_name(WarningKind{0});
    // With three kinds, k = 1 puts ", " in front of its name and k = 2, the last, " and ".
    for (int k = 1; k < warning_kind_count; ++k)
        names += std::string(k + 1 < warning_kind_count ? ", " : " and ") +
                 warning_name(static_cast<WarningKind>(k));
    return names;
}

// A third or later path only raises the count; input and output keep the first two.
void take_path(const char* argument, Options& options) {
    if (options.paths == 0) options.input = argument;
    if (options.paths == 1) options.output = argument;
    ++options.paths;
}

} // namespace

Options parse_options(int argc, char** argv) {
    Options options;
    bool in_options = true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Options may stand before, between and after the paths, as in GNU tools; "--"
        // ends them, and a lone "-" is a path.
        if (in_options && is(argument, "--")) {
            // The "--" itself is dropped; behind it even "--check" is taken as a path.
            in_options = false;
        } else if (in_options && is_windows_help_switch(argument, host_platform)) {
            // Tested before the path branch, which would take any switch that does not begin with
            // "-".
            options.help = true;
        } else if (in_options && argument[0] == '-' && argument[1] != '\0') {
            // A known option still counts behind both paths; only an unknown one goes on to the
            // tests below.
            if (read_option(argument, options)) continue;
            // Behind both paths an argument is one to spare, as it has always been.
            if (options.paths >= 2) {
                options.ignored.push_back(argument);
                continue;
            }
            // An argument beginning with "-W" fails in read_option only when its kind is unknown,
            // so the prefix is enough to choose the message.
            options.error = std::strncmp(argument, "-W", 2) == 0
                                ? std::string("unknown warning option '") + argument +
                                      "' (the warnings are " + warning_names_listed() + ")"
                                : std::string("unknown option '") + argument + "'";
            // The first bad option ends the reading, so flags that stand behind it are not set in
            // the result.
            return options;
        } else {
            // Tested before take_path raises the count: the second path sees 1 and is kept as
            // output, the third sees 2 and is listed as ignored.
            if (options.paths >= 2) options.ignored.push_back(argument);
            take_path(argument, options);
        }
    }
    return options;
}

// --check and --quiet each imply --no-pause here; --strict alone does not.
bool run_may_wait(const Options& options) {
    return !options.no_pause && !options.check && !options.quiet;
}

// -W asks for every kind; so do --check and --strict, unless kinds are named with
// -W<name>, which then narrow them to those kinds.
void wanted_warnings(const Options& options, bool wanted[warning_kind_count]) {
    // Only named_on is looked at, so --check -Wno-range still starts from every kind and drops
    // range, while --check -Wrange reports range alone.
    bool any_named = false;
    for (bool named : options.named_on)
        any_named = any_named || named;
    const bool all = options.all_warnings || ((options.check || options.strict) && !any_named);
    // named_off wins whatever the order of the arguments: -Wno-range -Wrange leaves range off.
    for (int k = 0; k < warning_kind_count; ++k)
        wanted[k] = (all || options.named_on[k]) && !options.named_off[k];
}
