#pragma once
// The sample sprite art, drawn from shapes and the default font so it is our
// own and the same on every run: digits for the number sprites, icons and
// the dialog frames and buttons. The tool writes each piece as a PNG under
// the assets; the tests draw them again and compare with the files.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace tools {

struct ArtPiece {
    std::string name;  // the file name without extension, under Sprites/Art
    std::unique_ptr<engine::RenderTexture> picture;
};

// Every piece, in a fixed order. Reads the default font (Fonts/Default under
// the assets root); a piece that needs it is left blank without one.
std::vector<ArtPiece> DrawSampleArt();

} // namespace tools
