// The BGL file that a compile writes. A regular file (or one still to be made) is
// written to a temporary file in its own folder and renamed over it only once it is
// complete: no reader ever sees a part of a file under its name, two compiles to one
// output leave one whole file, and a run that is stopped leaves the earlier file as it
// was. A link is followed, so that the file it names is replaced and the link stays a
// link. Any other kind of output (a device, a FIFO, standard output) is written in
// place, and is never removed.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* stream = nullptr;
    std::string final_path;     // the file that is replaced: a link's target
    std::string temporary_path; // empty when the output is written in place
    bool existed = false;       // a regular file stood at final_path when the run began
};

// Opens the output for writing. Gives false with errno set when it can't be: the
// folder can't take a new file, an existing file can't be written, or the path names a
// folder. Nothing that was there is changed.
bool open_output_file(OutputFile& output, const char* path);

// Hands on what the stream holds, closes it and puts the file in place. Gives false,
// with errno set, when any of that fails; the temporary file is then left open to
// empty_output_file or discard_output_file.
bool finish_output_file(OutputFile& output);

// After a fatal error a regular output is left empty (the run replaces it, and an empty
// file can't pass for a complete one); an output written in place is left as it is.
void empty_output_file(OutputFile& output);

// A run that must leave no output (--strict): the temporary file and a regular file at
// the final path go; an output written in place is left as it is.
void remove_output_file(OutputFile& output);

// The run ends without a file of its own: the temporary file goes, the final path is
// left as it was.
void discard_output_file(OutputFile& output);

// Makes sure that standard input, output and error are open, so that no file this run
// opens takes their place (console text would then be written into the BGL file). A
// closed stream is opened on the null device the wrong way round, so that using it
// fails as it would have.
void keep_standard_streams_apart();
