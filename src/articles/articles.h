// The article library: the index of ARTICLES.DAT, lookup by title, one body at a time.
#pragma once

#include <cstdint>

#include "articles/format.h"
#include "console/strings.h"

extern ArticleRecord* ArticleIndex;  // heap block of ArticleCount records, or nullptr
extern uint8_t ArticleCount;
extern uint8_t* ArticleBody;  // heap block of the loaded record's BodySize bytes
// Set when ARTICLES.DAT could not be opened at start-up: the program is ending on that path and
// the termination handler leaves the page (and the message on it) alone.
extern bool ArticlesFileMissing;

// Module start values: no index, no body.
void InitArticles();

// The file the library reads, in the current directory. Where names are case-sensitive, any
// spelling of it in any letter case is found too (the exact one first).
inline constexpr char ArticlesFileName[] = "ARTICLES.DAT";

// The fatal error for a record whose BodySize is above 65,535: the body is refused before any of
// it is read (the operating system's number for invalid data).
inline constexpr uint8_t BodyTooLargeError = 13;

void LoadIndex();
void FreeIndex();
int16_t FindArticle(const String& name);
void LoadBody(uint8_t record);
void FreeBody(uint8_t record);
