/*
 * Passes UTF-8 text to and from SDL's clipboard, copying SDL's buffer into a string before freeing
 * it.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace qv {

bool SdlClipboard::setText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

std::string SdlClipboard::text() const {
    if (!SDL_HasClipboardText()) return "";
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

}  // namespace qv
