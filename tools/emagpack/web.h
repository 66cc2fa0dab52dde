// Publishing an issue as a static web page: a folder that any static web host can serve, with
// the page, the reader's browser build, the issue and the font's licence.
//
//   index.html      the page, titled from the issue's NEWS record
//   emag-web.js     the program's JavaScript and its page glue  } copied from the browser build
//   emag-web.wasm   the program                                 } (build-web/, or the installed
//   FONT-LICENSE    the licence of the VGA font it draws with   }  share/emag/web)
//   ARTICLES.DAT    the issue
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The files a published folder holds, and nothing else.
extern const char* const WebPageFiles[5];

// The page's title: in the body of the record titled NEWS, the first row with a letter, and there
// the run of plain text around it (no art, no frame) up to a punctuation mark; "emag" when the
// issue has no such record or row.
std::string IssueTitle(std::span<const uint8_t> file);

// The folder holding the browser build: EMAGPACK_WEB_PROGRAM when set, else the first of the
// built-in places that holds the program. Empty, with the places tried in error, when none does.
std::string FindWebProgram(std::string& error);

// Writes the folder: into a new folder beside it first, which then takes the place of the old one,
// so that a failure leaves whatever was there untouched. Refuses a folder that holds anything but
// an earlier page's files (or that is a file). On failure error names the path and the reason.
bool PublishWebPage(const std::string& outputFolder, std::span<const uint8_t> issue, const std::string& programFolder,
                    std::string& error);

// emagpack --web OUTDIR SOURCE: SOURCE is an ARTICLES.DAT, or a manifest (NAME.manifest) packed
// first. Checks the issue against the reader's rules and publishes it; messages go to stderr.
// Returns the exit status.
int RunWebCommand(const std::string& outputFolder, const std::string& source);
