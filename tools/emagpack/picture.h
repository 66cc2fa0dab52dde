// PNG pictures of what the reader shows: a record's body, or one of the built-in screens, drawn
// with the VGA font in the standard colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack_error.h"

// The body of the first record whose title matches (without regard to the case of a-z, as the
// reader looks titles up) in the ARTICLES.DAT at path: all its rows, or at most maxRows. Only the
// index and that body are read; the output may not be the file itself.
bool DrawRecordPng(const std::string& path, const std::string& title, int maxRows, const std::string& output,
                   PackError& error);

// A built-in image by its name (MainMenuImage, IntroImage, ...), all of its rows.
bool DrawImagePng(const std::string& name, const std::string& output, PackError& error);

// The built-in images' names, one line each, for messages.
std::string ImageNames();
