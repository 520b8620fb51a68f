// The data's texts as the script writes them. The files are Latin-1 (a few lines are
// UTF-8); a script line takes printable ASCII, so letters are written without their
// marks (e acute as e, sharp s as ss) and other characters are left out. In a token a
// blank is "_", and "!" is left out, since it would start a comment.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII, for comments: runs of blanks kept as one.
std::string ascii_text(std::string_view data_text);

// A name token of at most width characters: whole words as far as they fit, so that
// the cut falls between words (a lone word too long is cut inside); "_" when nothing is
// left.
std::string name_token(std::string_view data_text, int width);

// An identifier token: its first width characters, without blanks.
std::string ident_token(std::string_view data_text, int width);
