/*
 * Fetches folder paths from SDL and returns them as std::string, releasing the buffers SDL
 * allocates.
 */
#include "platform/paths.hpp"

#include "platform/sdl_internal.hpp"

namespace korvalen::platform {
namespace {

// Takes ownership of `text`: it is copied before SDL_free; null becomes an empty string.
std::string take_sdl_string(char* text) {
    if (text == nullptr) {
        return {};
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

} // namespace

std::string base_path() {
    return take_sdl_string(SDL_GetBasePath());
}

std::string pref_path(const std::string& organisation, const std::string& application) {
    return take_sdl_string(SDL_GetPrefPath(organisation.c_str(), application.c_str()));
}

} // namespace korvalen::platform
