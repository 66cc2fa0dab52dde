// The eight built-in screen images: whole rows of 80 cells, character then attribute.
#pragma once

#include <cstdint>

extern const uint8_t IntroImage[31360];     // 196 rows
extern const uint8_t MainMenuImage[4000];   // 25 rows
extern const uint8_t HeaderImage[1440];     // 9 rows
extern const uint8_t ArticlesImage[4000];   // 25 rows
extern const uint8_t ReviewsImage[3840];    // 24 rows
extern const uint8_t ArtHubImage[4000];     // 25 rows
extern const uint8_t PicsImage[4000];       // 25 rows
extern const uint8_t LogosImage[4320];      // 27 rows

// Every built-in image by name, for the tools that draw them.
struct BuiltInImage {
    const char* Name;
    const uint8_t* Cells;
    uint16_t Bytes;
};
inline constexpr int BuiltInImageCount = 8;
extern const BuiltInImage BuiltInImages[BuiltInImageCount];
