/*
 * Pairs each built-in image's name with its cells and byte count, for tools that walk them all.
 */
#include "images/images.h"

// sizeof gives each declared array's rows times 160 bytes.
const BuiltInImage BuiltInImages[BuiltInImageCount] = {
    {"IntroImage", IntroImage, sizeof IntroImage},       {"MainMenuImage", MainMenuImage, sizeof MainMenuImage},
    {"HeaderImage", HeaderImage, sizeof HeaderImage},    {"ArticlesImage", ArticlesImage, sizeof ArticlesImage},
    {"ReviewsImage", ReviewsImage, sizeof ReviewsImage}, {"ArtHubImage", ArtHubImage, sizeof ArtHubImage},
    {"PicsImage", PicsImage, sizeof PicsImage},          {"LogosImage", LogosImage, sizeof LogosImage},
};
